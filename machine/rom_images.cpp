#include "machine/rom_images.h"

#include "files/printable_text.h"
#include "files/regular_file.h"
#include "machine/machine_bus.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tavelin {

namespace {

// Reads up to size bytes of the file into image. False, after the warning box, when the file
// cannot be opened; a read error or a short file is not reported. A folder, a FIFO or a device
// in the file's place is a missing file. The box does not show the file, so its full path also
// goes to standard error, and to the host with the box: the user learns what to supply.
bool loadImage(MachineBus bus, std::string_view name, uint8_t* image, size_t size) {
    std::filesystem::path path = bus.links.imagePath(name);
    std::FILE* file = openRegularFile(path, "rb");
    if (!file) {
        std::fprintf(stderr, "Tavelin: cannot open the image file %s\n",
                     printableText(path.string()).c_str());
        bus.links.host.warningBox(ErrorCaption, RomLoadErrorText, BeepKind::Default, path.native());
        return false;
    }
    std::fread(image, 1, size, file);
    std::fclose(file);
    return true;
}

} // namespace

void loadRoms(MachineBus bus) {
    MemoryImages& memory = bus.m.memory;
    if (bus.m.settings.mz700Mode) {
        loadImage(bus, Mz700MonitorRomFile, memory.MonitorRom, sizeof memory.MonitorRom);
        return;
    }
    if (!loadImage(bus, MonitorRomFile, memory.MonitorRom, sizeof memory.MonitorRom)) return;
    loadImage(bus, UpperRomFile, memory.UpperRom, sizeof memory.UpperRom);
}

void loadCgRom(MachineBus bus) {
    MemoryImages& memory = bus.m.memory;
    if (!loadImage(bus, CgRomFile, memory.CgRom, sizeof memory.CgRom)) return;
    std::memcpy(memory.CgRam, memory.CgRom, sizeof memory.CgRam);
}

} // namespace tavelin
