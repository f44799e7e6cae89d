#include "storage/image_file.h"

#include "files/file_replacement.h"
#include "files/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>

namespace tavelin {

std::optional<size_t> readImageFile(const std::filesystem::path& path, std::span<uint8_t> image) {
    std::FILE* file = openRegularFile(path, "rb");
    if (!file) return std::nullopt;
    size_t count = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    return count;
}

ImageLoad loadImageFile(const std::filesystem::path& path, std::span<uint8_t> image) {
    struct stat entry;
    if (::lstat(path.c_str(), &entry) != 0 && errno == ENOENT) return {ImageLoad::Result::Missing};
    std::FILE* file = openRegularFile(path, "rb");
    if (!file) return {ImageLoad::Result::Unreadable, errno};
    std::fread(image.data(), 1, image.size(), file);
    int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (error) return {ImageLoad::Result::Unreadable, error};
    return {ImageLoad::Result::Read};
}

std::optional<uintmax_t> imageFileSize(const std::filesystem::path& path) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

bool replaceImageFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    FileReplacement file(path);
    return file.create() && file.write(bytes) && file.close() && file.commit();
}

bool replaceImageKeepingTail(const std::filesystem::path& path, std::span<const uint8_t> image) {
    FileReplacement file(path);
    return file.create() && file.write(image) && file.copyOldTail(image.size()) && file.close() &&
           file.commit();
}

} // namespace tavelin
