#include "output_file.h"

#include "files/file_replacement.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

namespace tavelin {

std::optional<std::string> outputFileProblem(const std::filesystem::path& path) {
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) {
        std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) return "its folder does not exist";
        return std::nullopt;
    }
    struct stat target;
    if (stat(path.c_str(), &target) != 0)
        return errno == ELOOP ? "it is a symbolic link loop" : "it is a dangling symbolic link";
    if (S_ISDIR(target.st_mode)) return "it is a folder";
    if (!S_ISREG(target.st_mode)) return "it is not a regular file";
    return std::nullopt;
}

bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes) {
    FileReplacement file(path);
    return file.create() && file.write(bytes) && file.close() && file.commit();
}

} // namespace tavelin
