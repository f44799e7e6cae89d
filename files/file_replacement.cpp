#include "files/file_replacement.h"

#include "files/regular_file.h"
#include "files/temporary_name.h"
#include "files/written_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin {

namespace {

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// After the rename the folder's entry is flushed too, so that the new file is there after a
// crash. Not every file system allows it; the file itself is already on the disk.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileReplacement::FileReplacement(const std::filesystem::path& path) : target_(path) {
    std::optional<std::filesystem::path> written = writtenFile(path);
    if (written)
        target_ = *written;
    else
        refusal_ = errno;
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !committed_) ::unlink(temporary_.c_str());
}

bool FileReplacement::create() {
    // A link that leads nowhere, a folder, a FIFO or a device is never replaced by a file.
    if (refusal_) {
        errno = refusal_;
        return false;
    }
    struct stat existing;
    bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : ENXIO;
        return false;
    }
    mode_t mode = exists ? existing.st_mode & 07777 : 0666;
    for (int attempt = 0; attempt < TemporaryNameAttempts && fd_ < 0; ++attempt) {
        temporary_ = temporaryPath(target_, ::getpid(), attempt);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) return false;
    created_ = true;
    // The creation mode passed through the umask; an existing file's permissions are kept as
    // they were.
    if (exists && ::fchmod(fd_, mode) != 0) failed_ = true;
    return !failed_;
}

bool FileReplacement::write(std::span<const uint8_t> bytes) {
    if (fd_ < 0 || failed_) return false;
    if (!writeAll(fd_, bytes.data(), bytes.size())) failed_ = true;
    return !failed_;
}

bool FileReplacement::copyOldTail(uint64_t offset) {
    if (fd_ < 0 || failed_) return false;
    int old = openRegularFileDescriptor(target_, O_RDONLY);
    if (old < 0) {
        if (errno != ENOENT) failed_ = true;
        return !failed_;
    }
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::pread(old, buffer, sizeof buffer, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_ = true;
        if (got <= 0 || !write(std::span(buffer, static_cast<size_t>(got)))) break;
        offset += static_cast<uint64_t>(got);
    }
    ::close(old);
    return !failed_;
}

bool FileReplacement::close() {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) failed_ = true;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}

bool FileReplacement::commit() {
    if (!created_ || fd_ >= 0 || failed_ || committed_) return false;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    syncFolder(target_.parent_path());
    return true;
}

} // namespace tavelin
