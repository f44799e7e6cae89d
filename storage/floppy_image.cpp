#include "storage/floppy.h"
#include "storage/image_file.h"

#include <cstring>

namespace tavelin {

ImageLoad fdLoadImage(FloppyState& fd, const std::filesystem::path& path) {
    std::memset(fd.image, 0xFF, sizeof fd.image);
    ImageLoad load = loadImageFile(path, fd.image);
    // What an unreadable file gave before its error is not the disk's: it stays blank.
    if (!load.writable()) std::memset(fd.image, 0xFF, sizeof fd.image);
    fd.changed = false;
    return load;
}

bool fdSaveImage(FloppyState& fd, const std::filesystem::path& path) {
    if (!fd.changed) return true;
    if (!replaceImageKeepingTail(path, fd.image)) return false;
    fd.changed = false;
    return true;
}

} // namespace tavelin
