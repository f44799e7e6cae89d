#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace tavelin {

// A new version of a file, written so that a failure never loses the old one: the new contents
// go to a temporary file in the same folder, which is flushed to the disk and only then renamed
// over the file, and the folder's entry is flushed after it. An existing file keeps its
// permissions. The temporary file is removed again unless it was committed; its name
// (temporary_name.h) fits however long the target's is. Only a regular file is replaced, and a
// symbolic link to one stays while the file it names is replaced (written_file.h): a folder, a
// FIFO, a device (such as a link to /dev/null), a dangling link or a loop of links is refused.
class FileReplacement {
public:
    explicit FileReplacement(const std::filesystem::path& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The file that commit replaces or creates.
    const std::filesystem::path& target() const { return target_; }

    // Creates the temporary file; false when it cannot be created, with errno: EISDIR for a
    // folder, ENXIO for anything else that is no regular file, ENOENT for a dangling link,
    // ELOOP for a loop.
    bool create();
    // Appends bytes; false once anything has failed.
    bool write(std::span<const uint8_t> bytes);
    // Appends what the old file holds from offset on: nothing when it is shorter or missing.
    // False when it cannot be read.
    bool copyOldTail(uint64_t offset);
    // Flushes the temporary file to the disk and closes it.
    bool close();
    // Renames the closed temporary file over the target.
    bool commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int refusal_ = 0; // errno of a link that leads to no file
    int fd_ = -1;
    bool failed_ = false;
    bool created_ = false;
    bool committed_ = false;
};

} // namespace tavelin
