#include "files/stale_temporaries.h"

#include "files/temporary_name.h"
#include "files/written_file.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tavelin {

namespace {

// Signal 0 checks only that the process exists; EPERM means it does, under another user.
bool processHasEnded(pid_t process) {
    return kill(process, 0) != 0 && errno == ESRCH;
}

} // namespace

void removeStaleTemporaries(const std::filesystem::path& target) {
    std::optional<std::filesystem::path> written = writtenFile(target);
    if (!written) return;
    std::filesystem::path folder = written->parent_path().empty() ? "." : written->parent_path();
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error), end;
    for (; !error && entry != end; entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        std::optional<pid_t> process = temporaryProcess(*written, path.filename().string());
        if (!process) continue;
        struct stat s;
        if (lstat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) continue;
        if (processHasEnded(*process)) unlink(path.c_str());
    }
}

} // namespace tavelin
