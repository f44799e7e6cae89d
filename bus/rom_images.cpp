#include "bus/rom_images.h"

#include "bus/page_table.h"
#include "core/machine.h"
#include "core/settings.h"
#include "host/host_services.h"

#include <cstdio>
#include <cstring>

namespace tavelin {

namespace {

// Reads up to size bytes of the file into image. False, after the warning box, when the file
// cannot be opened; a read error or a short file is not reported.
bool loadImage(std::string_view name, uint8_t* image, size_t size) {
    std::FILE* file = std::fopen(imagePath(name).c_str(), "rb");
    if (!file) {
        Host->warningBox(ErrorCaption, RomLoadErrorText, BeepKind::Default);
        return false;
    }
    std::fread(image, 1, size, file);
    std::fclose(file);
    return true;
}

} // namespace

std::filesystem::path imagePath(std::string_view name) {
    return StartupDirectory / ImageFolderName / name;
}

void loadRoms() {
    if (Mz700Setting) {
        loadImage(Mz700MonitorRomFile, Memory.MonitorRom, sizeof Memory.MonitorRom);
        return;
    }
    if (!loadImage(MonitorRomFile, Memory.MonitorRom, sizeof Memory.MonitorRom)) return;
    loadImage(UpperRomFile, Memory.UpperRom, sizeof Memory.UpperRom);
}

void loadCgRom() {
    if (!loadImage(CgRomFile, Memory.CgRom, sizeof Memory.CgRom)) return;
    std::memcpy(Memory.CgRam, Memory.CgRom, sizeof Memory.CgRam);
}

} // namespace tavelin
