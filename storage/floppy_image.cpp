#include "storage/floppy.h"
#include "storage/image_file.h"

#include <cstring>

namespace tavelin {

void fdLoadImage(FloppyState& fd, const std::filesystem::path& path) {
    std::memset(fd.image, 0xFF, sizeof fd.image);
    readImageFile(path, fd.image);
    fd.changed = false;
}

bool fdSaveImage(FloppyState& fd, const std::filesystem::path& path) {
    if (!fd.changed) return true;
    if (!replaceImageKeepingTail(path, fd.image)) return false;
    fd.changed = false;
    return true;
}

} // namespace tavelin
