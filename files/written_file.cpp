#include "files/written_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace tavelin {

namespace {

// As many links as the kernel follows in one path before it calls it a loop.
constexpr int MostLinksFollowed = 40;

bool isFolder(const std::filesystem::path& path) {
    struct stat s;
    return stat(path.empty() ? "." : path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

} // namespace

std::optional<std::filesystem::path> writtenFile(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int followed = 0;; ++followed) {
        struct stat s;
        // A missing path is created where it is; past a link, missing is a dangling link.
        if (lstat(current.c_str(), &s) != 0) {
            if (followed == 0) return current;
            if (errno == ENOTDIR) errno = ENOENT;
            return std::nullopt;
        }
        if (!S_ISLNK(s.st_mode)) return current;
        if (followed == MostLinksFollowed) {
            errno = ELOOP;
            return std::nullopt;
        }
        std::error_code error;
        std::filesystem::path link = std::filesystem::read_symlink(current, error);
        if (error) {
            errno = error.value();
            return std::nullopt;
        }
        // Not normalised: ".." in a link goes up from the folder the link is really in.
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
}

std::optional<std::string> outputFileProblem(const std::filesystem::path& path) {
    struct stat s;
    if (lstat(path.c_str(), &s) != 0) {
        if (isFolder(path.parent_path())) return std::nullopt;
        return "its folder does not exist";
    }
    if (S_ISLNK(s.st_mode) && stat(path.c_str(), &s) != 0) {
        if (errno == ELOOP) return "it is a symbolic link loop";
        if (errno == ENOENT || errno == ENOTDIR) return "it is a dangling symbolic link";
        return std::nullopt;
    }
    if (S_ISREG(s.st_mode)) return std::nullopt;
    if (S_ISDIR(s.st_mode)) return "it is a folder";
    return "it is not a regular file";
}

} // namespace tavelin
