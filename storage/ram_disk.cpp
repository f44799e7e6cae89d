#include "storage/ram_disk.h"

#include "files/file_replacement.h"
#include "files/regular_file.h"
#include "storage/image_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace tavelin {

namespace {

uint8_t& byteAt(RamDiskState& rd, uint16_t address) {
    return rd.storage[(rd.bank & rd.bankMask) * RamDiskBankSize + address];
}

size_t heldBytes(const RamDiskState& rd) {
    return rdHeldBanks(rd) * RamDiskBankSize;
}

// The banks beyond the 16 held, as the old file has them, copied into the new file; 0xFF where
// the old file is shorter. False when the old file cannot be read.
bool copyUnheldBanks(const RamDiskState& rd, const std::filesystem::path& path,
                     FileReplacement& file) {
    std::FILE* old = openRegularFile(path, "rb");
    if (!old) return false;
    bool ok = std::fseek(old, static_cast<long>(heldBytes(rd)), SEEK_SET) == 0;
    std::vector<uint8_t> bank(RamDiskBankSize);
    for (uint32_t i = RamDiskMaxBanks; ok && i < rd.bankCount; ++i) {
        size_t count = std::fread(bank.data(), 1, bank.size(), old);
        if (count < bank.size() && std::ferror(old)) ok = false;
        std::fill(bank.begin() + static_cast<std::ptrdiff_t>(count), bank.end(), 0xFF);
        ok = ok && file.write(bank);
    }
    std::fclose(old);
    return ok;
}

} // namespace

uint8_t rdBankMask(uint32_t bankCount) {
    switch (bankCount) {
    case 2: return 1;
    case 4: return 3;
    case 8: return 7;
    case 16: return 15;
    default: return 0;
    }
}

void rdSelectBank(RamDiskState& rd, uint8_t value) {
    rd.bank = value & rd.bankMask;
}

void rdSetAddressA(RamDiskState& rd, uint8_t high, uint8_t low) {
    rd.addressA = static_cast<uint16_t>(high << 8 | low);
}

void rdWriteA(RamDiskState& rd, uint8_t value) {
    byteAt(rd, rd.addressA++) = value;
    rd.changed = true;
}

uint8_t rdReadA(RamDiskState& rd) {
    return byteAt(rd, rd.addressA++);
}

uint8_t rdResetAddressB(RamDiskState& rd) {
    rd.addressB = 0;
    return 0x00;
}

uint8_t rdReadB(RamDiskState& rd) {
    return byteAt(rd, rd.addressB++);
}

void rdWriteB(RamDiskState& rd, uint8_t value) {
    byteAt(rd, rd.addressB++) = value;
    rd.changed = true;
}

void rdResize(RamDiskState& rd, uint32_t bankCount, uint8_t bankMask) {
    size_t oldHeld = heldBytes(rd);
    rd.bankCount = bankCount < 1 ? 1 : bankCount;
    rd.bankMask = bankMask;
    size_t newHeld = heldBytes(rd);
    if (newHeld > oldHeld) std::memset(rd.storage + oldHeld, 0xFF, newHeld - oldHeld);
}

ImageLoad rdLoadImage(RamDiskState& rd, const std::filesystem::path& path) {
    std::memset(rd.storage, 0xFF, sizeof rd.storage);
    rd.bankCount = 1;
    if (std::optional<uintmax_t> size = imageFileSize(path)) {
        uintmax_t banks = (*size + RamDiskBankSize - 1) / RamDiskBankSize;
        rd.bankCount =
            banks == 0 ? 1 : static_cast<uint32_t>(std::min<uintmax_t>(banks, UINT32_MAX));
    }
    ImageLoad load = loadImageFile(path, std::span(rd.storage, heldBytes(rd)));
    if (!load.writable()) std::memset(rd.storage, 0xFF, heldBytes(rd));
    rd.bankMask = rdBankMask(rd.bankCount);
    rd.changed = false;
    return load;
}

bool rdSaveImage(RamDiskState& rd, const std::filesystem::path& path) {
    if (!rd.changed) return true;
    FileReplacement file(path);
    bool ok = file.create() && file.write(std::span(rd.storage, heldBytes(rd)));
    if (ok && rd.bankCount > RamDiskMaxBanks) ok = copyUnheldBanks(rd, path, file);
    if (!ok || !file.close() || !file.commit()) return false;
    rd.changed = false;
    return true;
}

} // namespace tavelin
