#pragma once

#include <cstddef>
#include <string_view>

namespace tavelin {

// The longest beginning of a file name that has at most length bytes and ends between two UTF-8
// characters, for a name that is shortened to fit the file system's limit (NAME_MAX).
std::string_view nameBeginning(std::string_view name, size_t length);

} // namespace tavelin
