#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavelin {

// Writes one of the runner's output files (the WAV, the screenshot) so that a failure leaves an
// existing file as it was: the bytes go to a hidden temporary file beside it, which is flushed
// and then renamed over it, with the permissions of a new file. A FIFO or a device in the
// file's place (/dev/null, /dev/stdout) is written into instead, since a file renamed over it
// would replace it. False, with errno telling why, when the file could not be written.
bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes);

} // namespace tavelin
