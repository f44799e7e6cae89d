#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tavelin {

// The disk image files in the image folder. Each is read once at start-up and written back at
// exit; a missing or unreadable file is silent, and the caller keeps its blank image.

// Reads up to image.size() bytes from the start of the file into image. The count read, or
// nothing when the file cannot be opened or is no regular file (a folder, a FIFO, a device).
std::optional<size_t> readImageFile(const std::filesystem::path& path, std::span<uint8_t> image);

// The size of an existing file, or nothing.
std::optional<uintmax_t> imageFileSize(const std::filesystem::path& path);

// Writes a file anew so that a failure never loses the old one: the bytes go into a temporary
// file in the same folder, which is flushed to the disk and then renamed over the old file. Until
// commit succeeds the old file is untouched; a writer that is not committed removes its
// temporary file. A new file gets the old file's permissions, or the usual ones for a new file;
// when the path is a symbolic link, the file it links to is replaced and the link kept. Only a
// regular file is replaced: a folder, a FIFO or a device (also behind a link) makes every write
// fail, and stays as it is.
class ImageFileWriter {
public:
    explicit ImageFileWriter(std::filesystem::path target);
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter&) = delete;
    ImageFileWriter& operator=(const ImageFileWriter&) = delete;

    // Appends bytes; false once anything has failed.
    bool write(std::span<const uint8_t> bytes);
    // Appends what the old file holds from offset on; nothing when it is shorter or missing.
    // False when it cannot be read.
    bool copyOldTail(uint64_t offset);
    // Flushes, closes and renames the temporary file over the target; false when any step
    // failed, and then the target is as it was.
    bool commit();

private:
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool ok_ = false;
};

// The whole file replaced by bytes, as ImageFileWriter does it.
bool replaceImageFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The same for an image that is the start of its file: what an older, longer file holds beyond
// the image is not the machine's, and is kept behind it.
bool replaceImageKeepingTail(const std::filesystem::path& path, std::span<const uint8_t> image);

} // namespace tavelin
