#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavelin {

// The runner's output files (the WAV, the screenshot, a tape to save) follow the rule of every
// file the programs write: a regular file, or a link to one, is replaced whole; a missing one is
// created in its existing folder; a folder, a FIFO, a device, a dangling or looping link is
// refused before the run (outputFileProblem), so that nothing ever waits on a FIFO.

// Writes an output file so that a failure leaves an existing file as it was: the bytes go to a
// temporary file beside it, which is flushed and then renamed over it. False, with errno telling
// why, when the file could not be written.
bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes);

} // namespace tavelin
