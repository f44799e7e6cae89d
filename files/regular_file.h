#pragma once

#include <cstdio>
#include <filesystem>

namespace tavelin {

// Host files that the programs read and write: ROM and font images, disk images, tapes, the
// printer's output. Only regular files (or links to one) count. A FIFO would block the open or
// the first read until some other program joins it, a device or a folder holds no image: each
// of them counts as a missing file. errno tells why: EISDIR for a folder, ENXIO for anything
// else that is no regular file.

// Opens path with the open(2) flags when it is a regular file, without ever waiting for a
// FIFO's other end. The descriptor (blocking, closed on exec), or -1.
int openRegularFileDescriptor(const std::filesystem::path& path, int flags, int mode = 0666);

// The same for the C library's streams: mode "rb" reads, "ab" appends (creating the file when
// it is missing). Nothing (nullptr) when it cannot be opened or is no regular file.
std::FILE* openRegularFile(const std::filesystem::path& path, const char* mode);

// The path names something that exists but is no regular file (a folder, a FIFO, a device, or
// a link to one). Such a thing is never replaced by a file written in its place.
bool existsButIsNotRegular(const std::filesystem::path& path);

} // namespace tavelin
