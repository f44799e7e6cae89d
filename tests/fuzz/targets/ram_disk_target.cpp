// The RAM disk on a file of any size: its bank count from the size, its contents, both port
// groups and the Setup dialog's resize against a plain model of the banks, and the write-back,
// which keeps the banks beyond the sixteen held.
#include "storage/ram_disk.h"
#include "tests/fuzz/targets/fuzz_support.h"
#include "tests/fuzz/targets/fuzz_targets.h"

#include <algorithm>
#include <memory>
#include <string>

namespace tavelin::fuzz {

namespace {

constexpr uint32_t SetupBankCounts[] = {1, 2, 4, 8, 16};

// The RAM disk as the documents tell it, kept as plainly as can be.
struct Model {
    uint32_t bankCount = 1;
    uint8_t bankMask = 0;
    uint8_t bank = 0;
    uint16_t addressA = 0, addressB = 0;
    bool changed = false;
    Bytes storage; // the banks held: at most 16

    uint8_t& at(uint16_t address) {
        return storage[size_t{static_cast<uint8_t>(bank & bankMask)} * RamDiskBankSize + address];
    }
};

uint32_t banksFor(uint64_t size) {
    uint64_t banks = (size + RamDiskBankSize - 1) / RamDiskBankSize;
    return banks == 0 ? 1 : static_cast<uint32_t>(banks);
}

} // namespace

bool fuzzRamDisk(Input input) {
    Checks checks("ram_disk");
    ScratchFolder folder;
    InputReader reader(input);
    // A missing file, or the contents made longer by a hole of zeros (up to 2 MB, 32 banks).
    uint8_t kind = reader.byte();
    uint32_t hole = reader.triple() & 0x1FFFFF;
    size_t contentsSize = reader.word();
    std::span<const uint8_t> contents = reader.take(contentsSize);
    std::filesystem::path path = folder / RamDiskImageFile;
    Bytes file;
    if (!(kind & 1)) {
        writeFile(path, contents);
        std::filesystem::resize_file(path, contents.size() + hole);
        file.assign(contents.begin(), contents.end());
        file.resize(contents.size() + hole, 0);
    }

    auto rd = std::make_unique<RamDiskState>();
    rdLoadImage(*rd, path);
    Model model;
    model.bankCount = (kind & 1) ? 1 : banksFor(file.size());
    model.bankMask = rdBankMask(model.bankCount);
    size_t held = std::min(model.bankCount, RamDiskMaxBanks) * RamDiskBankSize;
    model.storage.assign(held, 0xFF);
    std::copy_n(file.begin(), std::min(file.size(), held), model.storage.begin());
    checks.expect(rd->bankCount == model.bankCount && rd->bankMask == model.bankMask,
                  "the bank count comes from the file's size");
    checks.expect(std::equal(model.storage.begin(), model.storage.end(), rd->storage),
                  "the held banks hold the file");

    // The ports and the Setup dialog, driven by the rest of the input.
    while (!reader.empty()) {
        uint8_t op = reader.byte();
        uint8_t value = reader.byte();
        switch (op % 8) {
        case 0:
            rdSelectBank(*rd, value);
            model.bank = value & model.bankMask;
            break;
        case 1:
            rdSetAddressA(*rd, op, value);
            model.addressA = static_cast<uint16_t>(op << 8 | value);
            break;
        case 2:
            rdWriteA(*rd, value);
            model.at(model.addressA++) = value;
            model.changed = true;
            break;
        case 3:
            checks.expect(rdReadA(*rd) == model.at(model.addressA++), "IN EA reads the byte");
            break;
        case 4:
            checks.expect(rdResetAddressB(*rd) == 0, "IN F8 reads 0");
            model.addressB = 0;
            break;
        case 5:
            checks.expect(rdReadB(*rd) == model.at(model.addressB++), "IN F9 reads the byte");
            break;
        case 6:
            rdWriteB(*rd, value);
            model.at(model.addressB++) = value;
            model.changed = true;
            break;
        case 7: {
            uint32_t count = SetupBankCounts[value % 5];
            rdResize(*rd, count, rdBankMask(count));
            model.bankCount = count;
            model.bankMask = rdBankMask(count);
            model.storage.resize(count * RamDiskBankSize, 0xFF);
            break;
        }
        }
        if (!checks.ok()) return false;
    }
    checks.expect(rd->changed == model.changed, "a write marks the RAM disk changed");
    checks.expect(rd->bank == model.bank && rd->addressA == model.addressA &&
                      rd->addressB == model.addressB,
                  "the bank and the addresses follow the ports");

    // The write-back: the held banks, then the old file's banks beyond them (0xFF where it is
    // short), all bankCount banks; nothing at all when nothing was written.
    bool existed = std::filesystem::exists(path);
    checks.expect(rdSaveImage(*rd, path), "the write-back succeeds");
    if (!model.changed) {
        checks.expect(std::filesystem::exists(path) == existed && readFile(path) == file,
                      "an unchanged RAM disk leaves its file alone");
        return checks.ok();
    }
    Bytes expected = model.storage;
    for (size_t i = expected.size(); i < size_t{model.bankCount} * RamDiskBankSize; ++i)
        expected.push_back(i < file.size() ? file[i] : 0xFF);
    checks.expect(readFile(path) == expected, "the file holds every bank");
    checks.expect(folder.entries() == std::vector<std::string>{RamDiskImageFile},
                  "no temporary file is left");
    return checks.ok();
}

} // namespace tavelin::fuzz
