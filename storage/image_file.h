#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tavelin {

// The disk image files in the image folder. Each is read once at start-up and written back at
// exit. A missing file is a blank disk. A file that is there but cannot be read (no permission,
// a read error, a folder, a FIFO or a device in its place, a dangling or looping link) is a
// blank disk too, and is never written back: its contents are not the machine's to replace.

// Reads up to image.size() bytes from the start of the file into image. The count read, or
// nothing when the file cannot be opened or is no regular file (a folder, a FIFO, a device).
std::optional<size_t> readImageFile(const std::filesystem::path& path, std::span<uint8_t> image);

// What the start-up read of an image found.
struct ImageLoad {
    enum class Result { Read, Missing, Unreadable };
    Result result;
    int error = 0; // why an unreadable file could not be read (an errno value)

    bool writable() const { return result != Result::Unreadable; }
};

// The start-up read: as readImageFile, and whether the file was missing or could not be read.
ImageLoad loadImageFile(const std::filesystem::path& path, std::span<uint8_t> image);

// The size of an existing file, or nothing.
std::optional<uintmax_t> imageFileSize(const std::filesystem::path& path);

// Writes an image file anew so that a failure never loses the old one (FileReplacement): the old
// file stays whole until the new one is on the disk. When the path is a symbolic link, the file
// it links to is replaced and the link kept; a folder, a FIFO or a device in its place stays as
// it is, and the write fails.

// The whole file replaced by bytes.
bool replaceImageFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The same for an image that is the start of its file: what an older, longer file holds beyond
// the image is not the machine's, and is kept behind it.
bool replaceImageKeepingTail(const std::filesystem::path& path, std::span<const uint8_t> image);

} // namespace tavelin
