#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavelin {

// Where a write to a path lands, and why it cannot. One rule holds for every file the programs
// write: a symbolic link to a regular file is followed (the file it names is replaced and the
// link stays), anything else that is no regular file is refused and left as it is.

// The file that writing to path replaces or creates: path itself when it is no symbolic link,
// else the end of its chain of links, each relative link taken from its own folder. Nothing,
// with errno ENOENT, when the chain ends nowhere (a dangling link), or ELOOP when it loops.
std::optional<std::filesystem::path> writtenFile(const std::filesystem::path& path);

// Why path cannot be written as an output file, in plain English ("it is a folder", "it is not
// a regular file", "it is a dangling symbolic link", "it is a symbolic link loop", "its folder
// does not exist"). Nothing for a missing path in an existing folder, a regular file or a chain
// of links to one; nothing as well when the path cannot be looked at (no permission), which
// the write itself then reports.
std::optional<std::string> outputFileProblem(const std::filesystem::path& path);

} // namespace tavelin
