#pragma once

#include <filesystem>
#include <optional>

namespace tavelin {

// The image folder of a run: --rom-dir DIR, or "rom" under the current directory. The ROMs, the
// font, the disk images and the printer's file are all found there.
struct RomFolderOptions {
    std::optional<std::filesystem::path> folder; // --rom-dir DIR, made absolute
};

extern const char* const RomFolderUsage;

// Takes argv[i] and its folder when it is --rom-dir: the number of arguments used, 0 when it is
// another option, -1 after printing why it is wrong (no folder of that name).
int parseRomFolderOption(int argc, char** argv, int i, RomFolderOptions& options);

// The folder the run takes its images from, as a full path.
std::filesystem::path runImageFolder(const RomFolderOptions& options);

} // namespace tavelin
