#pragma once

#include "storage/image_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tavelin {

// The RAM disk: 1 to 16 banks of 64 KB, reached byte by byte through two groups of ports that
// share the storage and the bank register. E9 sets the bank, EB the address of the first group
// (its high byte from the high byte of the port address), and EA reads or writes the byte
// there. IN F8 sets the address of the second group to 0, IN F9 reads and OUT FA writes the
// byte there. Every access moves its group's address on by one, wrapping within the bank.
// A machine reset does not touch the RAM disk; it is kept across runs in "RDisk.bin".

inline constexpr const char* RamDiskImageFile = "RDisk.bin";
inline constexpr size_t RamDiskBankSize = 65'536;
inline constexpr uint32_t RamDiskMaxBanks = 16;

struct RamDiskState {
    // Banks the file gave or the Setup dialog chose. A file of more than 16 banks is held as
    // its first 16, of which only bank 0 is reachable (its bank mask is 0); the rest of the
    // file is carried over from the old file when the image is written back.
    uint32_t bankCount = 1;
    uint8_t bankMask = 0; // 0, 1, 3, 7 or 15: limits the bank register
    uint8_t bank = 0;
    uint16_t addressA = 0; // the E9-EB group
    uint16_t addressB = 0; // the F8-FA group
    bool changed = false;  // written since it was loaded
    uint8_t storage[RamDiskMaxBanks * RamDiskBankSize];

    friend bool operator==(const RamDiskState&, const RamDiskState&) = default;
};

// The banks held in storage.
inline uint32_t rdHeldBanks(const RamDiskState& rd) {
    return rd.bankCount < RamDiskMaxBanks ? rd.bankCount : RamDiskMaxBanks;
}

// The bank mask for a bank count: only the counts 1, 2, 4, 8 and 16 reach more than bank 0.
uint8_t rdBankMask(uint32_t bankCount);

// OUT E9, OUT EB, OUT EA and IN EA.
void rdSelectBank(RamDiskState& rd, uint8_t value);
void rdSetAddressA(RamDiskState& rd, uint8_t high, uint8_t low);
void rdWriteA(RamDiskState& rd, uint8_t value);
uint8_t rdReadA(RamDiskState& rd);

// IN F8 (which reads 0x00), IN F9 and OUT FA.
uint8_t rdResetAddressB(RamDiskState& rd);
uint8_t rdReadB(RamDiskState& rd);
void rdWriteB(RamDiskState& rd, uint8_t value);

// The Setup dialog's size: the storage becomes bankCount banks (1 or more), keeping its
// contents up to the smaller of the two sizes; added banks read 0xFF. Not counted as a change.
void rdResize(RamDiskState& rd, uint32_t bankCount, uint8_t bankMask);

// At start-up: the bank count from the file's size (the next whole bank), its contents, and
// 0xFF where it has none. Without the file, one empty bank. A file that is there but cannot be
// read gives its size in empty banks (one when even its size is unknown), as the result tells.
ImageLoad rdLoadImage(RamDiskState& rd, const std::filesystem::path& path);
// At exit, when the storage was changed: all bankCount banks written back. False when the file
// could not be written; then the old file is as it was and the storage stays marked changed.
bool rdSaveImage(RamDiskState& rd, const std::filesystem::path& path);

} // namespace tavelin
