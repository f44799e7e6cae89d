#include "app/disk_images.h"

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

// Why a file could not be read or written, in words: the file functions report anything that is
// no regular file but a folder as ENXIO, and a link that leads nowhere as ENOENT.
std::string problemText(int error) {
    switch (error) {
    case 0: return "the disk is full";
    case ENXIO: return "it is not a regular file";
    case EISDIR: return "it is a folder";
    case ELOOP: return "it is a symbolic link loop";
    case ENOENT: return "it is a dangling symbolic link";
    default: return std::strerror(error);
    }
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
        ImageLoad load = loadImage(bus, static_cast<DiskImages::Image>(image), path);
        if (load.writable()) continue;
        images.writeBack[image] = false;
        std::fprintf(stderr, "Tavelin: cannot read the disk image %s: %s; it is not written back\n",
                     path.c_str(), problemText(load.error).c_str());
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
        std::fprintf(stderr, "Tavelin: cannot write back %s: %s\n", path.c_str(),
                     problemText(error).c_str());
        bus.links.host.warningBox(ErrorCaption, DiskImageWriteErrorText, BeepKind::Default,
                                  path.native());
        unwritten.push_back(path.string());
    }
    return unwritten;
}

} // namespace tavelin
