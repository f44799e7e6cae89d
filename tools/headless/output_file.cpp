#include "output_file.h"

#include "files/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin {

namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

// Closes fd; false when that or the work before it failed, with the first error in errno.
bool closeAfter(int fd, bool written) {
    int error = errno;
    bool closed = close(fd) == 0;
    if (!written) errno = error;
    return written && closed;
}

// The permissions a new file gets from the process's umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::error_code error;
    if (existsButIsNotRegular(path) && !std::filesystem::is_directory(path, error)) {
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        return fd >= 0 && closeAfter(fd, writeAll(fd, bytes));
    }
    std::filesystem::path target = path;
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = fchmod(fd, newFileMode()) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    if (closeAfter(fd, written) && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    int failure = errno;
    std::remove(temporary.c_str());
    errno = failure;
    return false;
}

} // namespace tavelin
