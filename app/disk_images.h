#pragma once

#include "machine/machine_bus.h"

#include <array>
#include <string>
#include <vector>

namespace tavelin {

// The RAM disk, quick disk and floppy images of the image folder: read once before the machine
// starts, written back at exit when the machine changed them. A missing image is a blank disk.
// One that is there but cannot be read is a blank disk that is never written back, so that the
// file keeps what it holds; the user is told once, on standard error and in a warning box.
// A write-back that fails leaves the old file as it was, and the user is told too.
struct DiskImages {
    enum Image { RamDisk, QuickDisk, Floppy, Count };
    std::array<bool, Count> writeBack{true, true, true}; // false: unreadable at start-up
};

inline constexpr const char* DiskImageWriteErrorText = "Chyba při práci se souborem!";

DiskImages loadDiskImages(MachineBus bus);

// The paths of the changed images that could not be written back, or were not since they could
// not be read.
std::vector<std::string> saveDiskImages(MachineBus bus, const DiskImages& images);

} // namespace tavelin
