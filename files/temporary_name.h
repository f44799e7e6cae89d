#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace tavelin {

// The temporary files that FileReplacement writes beside a target: NAME.PID-N.tmp, with the
// writing process's id and the attempt N. When NAME is too long for that to fit the file
// system's limit on a name (NAME_MAX, 255 bytes), it keeps its first bytes, up to a whole UTF-8
// character, and a hash of the whole name in place of the rest (NAME~HHHHHHHH), so that every
// temporary name fits and two long names that begin alike still differ.

// Attempts at a free temporary name, numbered from 0.
inline constexpr int TemporaryNameAttempts = 100;

// The temporary file of target for process and attempt, in target's folder.
std::filesystem::path temporaryPath(const std::filesystem::path& target, pid_t process,
                                    int attempt);

// The process whose temporary file of target name is; nothing when name is not exactly one of
// target's temporary names.
std::optional<pid_t> temporaryProcess(const std::filesystem::path& target, std::string_view name);

} // namespace tavelin
