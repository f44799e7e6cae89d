#include "storage/image_file.h"

#include "files/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin {

std::optional<size_t> readImageFile(const std::filesystem::path& path, std::span<uint8_t> image) {
    std::FILE* file = openRegularFile(path, "rb");
    if (!file) return std::nullopt;
    size_t count = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    return count;
}

std::optional<uintmax_t> imageFileSize(const std::filesystem::path& path) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

namespace {

// A name beside the target that no other file has: the target's name with the process id and a
// number. Several runs in one folder each take their own.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::filesystem::path folder = target.parent_path();
    std::string stem = target.filename().string() + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (stem + std::to_string(attempt) + ".tmp");
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temporary.clear(); // not ours: nothing to remove
    return -1;
}

// After the rename the folder's entry is flushed too, so that the new file is there after a
// crash. Not every file system allows it; the file itself is already on the disk.
void syncFolder(const std::filesystem::path& folder) {
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

ImageFileWriter::ImageFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    // An image that is a link to a file elsewhere stays a link: the file it names is replaced.
    std::error_code error;
    if (std::filesystem::is_symlink(target_, error)) {
        std::filesystem::path linked = std::filesystem::canonical(target_, error);
        if (!error) target_ = linked;
    }
    // A folder, a FIFO or a device in the image's place is never replaced by a file.
    if (existsButIsNotRegular(target_)) return;
    fd_ = createTemporary(target_, temporary_);
    ok_ = fd_ >= 0;
    struct stat old;
    if (ok_ && stat(target_.c_str(), &old) == 0) fchmod(fd_, old.st_mode & 07777);
}

ImageFileWriter::~ImageFileWriter() {
    discard();
}

bool ImageFileWriter::write(std::span<const uint8_t> bytes) {
    const uint8_t* next = bytes.data();
    size_t left = bytes.size();
    while (ok_ && left > 0) {
        ssize_t written = ::write(fd_, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ok_ = false;
            break;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return ok_;
}

bool ImageFileWriter::copyOldTail(uint64_t offset) {
    if (!ok_) return false;
    int old = openRegularFileDescriptor(target_, O_RDONLY);
    if (old < 0) {
        if (errno != ENOENT) ok_ = false;
        return ok_;
    }
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = pread(old, buffer, sizeof buffer, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok_ = false;
        if (got <= 0 || !write(std::span(buffer, static_cast<size_t>(got)))) break;
        offset += static_cast<uint64_t>(got);
    }
    close(old);
    return ok_;
}

bool ImageFileWriter::commit() {
    if (!ok_) {
        discard();
        return false;
    }
    bool flushed = fsync(fd_) == 0;
    bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!flushed || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    ok_ = false; // nothing left to discard
    temporary_.clear();
    syncFolder(target_.parent_path());
    return true;
}

void ImageFileWriter::discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    ok_ = false;
}

bool replaceImageFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    ImageFileWriter writer(path);
    return writer.write(bytes) && writer.commit();
}

bool replaceImageKeepingTail(const std::filesystem::path& path, std::span<const uint8_t> image) {
    ImageFileWriter writer(path);
    return writer.write(image) && writer.copyOldTail(image.size()) && writer.commit();
}

} // namespace tavelin
