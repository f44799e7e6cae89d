#pragma once

#include <filesystem>

namespace tavelin {

// Removes the temporary files of target (temporary_name.h) that a process which has ended left
// behind, as a crash does, in the folder FileReplacement writes them to (beside the file a link
// names). Only regular files whose names are exactly target's temporary names are removed, and
// only when their process is gone: a running process, this one included, may still commit its
// temporary file. Anything else in the folder is left alone, and so is everything when the
// folder cannot be read.
void removeStaleTemporaries(const std::filesystem::path& target);

} // namespace tavelin
