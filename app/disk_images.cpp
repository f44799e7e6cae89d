#include "app/disk_images.h"

#include "files/printable_text.h"
#include "files/stale_temporaries.h"
#include "files/written_file.h"
#include "machine/rom_images.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tavelin {

namespace {

constexpr const char* ImageFiles[DiskImages::Count] = {RamDiskImageFile, QuickDiskImageFile,
                                                       FloppyImageFile};

// Why an image could not be read or written, in words: what is in its place when that is no
// regular file, else the error.
std::string problemText(const std::filesystem::path& path, int error) {
    if (std::optional<std::string> problem = outputFileProblem(path)) return *problem;
    return std::strerror(error ? error : ENOSPC);
}

ImageLoad loadImage(MachineBus bus, DiskImages::Image image, const std::filesystem::path& path) {
    switch (image) {
    case DiskImages::RamDisk: return rdLoadImage(bus.m.ramDisk, path);
    case DiskImages::QuickDisk: return qdLoadImage(bus.m.quickDisk, path);
    default: return fdLoadImage(bus.m.floppy, path);
    }
}

bool changed(MachineBus bus, DiskImages::Image image) {
    switch (image) {
    case DiskImages::RamDisk: return bus.m.ramDisk.changed;
    case DiskImages::QuickDisk: return bus.m.quickDisk.changed;
    default: return bus.m.floppy.changed;
    }
}

bool saveImage(MachineBus bus, DiskImages::Image image, const std::filesystem::path& path) {
    switch (image) {
    case DiskImages::RamDisk: return rdSaveImage(bus.m.ramDisk, path);
    case DiskImages::QuickDisk: return qdSaveImage(bus.m.quickDisk, path);
    default: return fdSaveImage(bus.m.floppy, path);
    }
}

} // namespace

DiskImages loadDiskImages(MachineBus bus) {
    DiskImages images;
    for (int image = 0; image < DiskImages::Count; ++image) {
        std::filesystem::path path = bus.links.imagePath(ImageFiles[image]);
        removeStaleTemporaries(path);
        ImageLoad load = loadImage(bus, static_cast<DiskImages::Image>(image), path);
        if (load.writable()) continue;
        images.writeBack[image] = false;
        std::fprintf(stderr, "Tavelin: cannot read the disk image %s: %s; it is not written back\n",
                     printableText(path.string()).c_str(), problemText(path, load.error).c_str());
        bus.links.host.warningBox(ErrorCaption, RomLoadErrorText, BeepKind::Default, path.native());
    }
    return images;
}

std::vector<std::string> saveDiskImages(MachineBus bus, const DiskImages& images) {
    std::vector<std::string> unwritten;
    for (int image = 0; image < DiskImages::Count; ++image) {
        std::filesystem::path path = bus.links.imagePath(ImageFiles[image]);
        // The changes to an image that could not be read are lost; the user knows why.
        if (!images.writeBack[image]) {
            if (changed(bus, static_cast<DiskImages::Image>(image)))
                unwritten.push_back(path.string());
            continue;
        }
        errno = 0;
        if (saveImage(bus, static_cast<DiskImages::Image>(image), path)) continue;
        int error = errno;
        std::fprintf(stderr, "Tavelin: cannot write back %s: %s\n",
                     printableText(path.string()).c_str(), problemText(path, error).c_str());
        bus.links.host.warningBox(ErrorCaption, DiskImageWriteErrorText, BeepKind::Default,
                                  path.native());
        unwritten.push_back(path.string());
    }
    return unwritten;
}

} // namespace tavelin
