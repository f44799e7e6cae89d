#include "files/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin {

namespace {

// Sets errno for a thing that is no regular file.
void notRegular(mode_t mode) {
    errno = S_ISDIR(mode) ? EISDIR : ENXIO;
}

int streamFlags(const char* mode) {
    return mode[0] == 'a' ? O_WRONLY | O_CREAT | O_APPEND : O_RDONLY;
}

} // namespace

int openRegularFileDescriptor(const std::filesystem::path& path, int flags, int mode) {
    // A look first, so that a device is never even opened; the check after the open holds
    // against a file that was swapped in between.
    struct stat before;
    if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        notRegular(before.st_mode);
        return -1;
    }
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat opened;
    if (fstat(fd, &opened) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        close(fd);
        notRegular(opened.st_mode);
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; the flag goes for clarity.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFile(const std::filesystem::path& path, const char* mode) {
    int fd = openRegularFileDescriptor(path, streamFlags(mode));
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

bool existsButIsNotRegular(const std::filesystem::path& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode);
}

} // namespace tavelin
