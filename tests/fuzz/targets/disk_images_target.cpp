// The floppy and quick disk images on any file: loaded (a missing or shorter file leaves 0xFF,
// a longer one is read up to the image size), written to through their ports, and written back
// so that a longer file keeps its tail and a folder in the file's place stays a folder.
#include "devices/disk_latches.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "tests/fuzz/targets/fuzz_support.h"
#include "tests/fuzz/targets/fuzz_targets.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace tavelin::fuzz {

namespace {

// What stands in the image file's place.
enum class FileKind { Plain, Extended, Missing, Folder };

// Input: a kind byte, a 24-bit length by which an extended file grows beyond its contents (a
// hole of zeros), a byte to write, the floppy's track, side and sector, then the contents.
struct DiskInput {
    FileKind kind;
    uint32_t extension;
    uint8_t value;
    uint8_t track, side, sector;
    std::span<const uint8_t> contents;
};

DiskInput readInput(Input input) {
    InputReader reader(input);
    DiskInput d{};
    d.kind = static_cast<FileKind>(reader.byte() & 3);
    d.extension = reader.triple() & 0x7FFFF; // up to 512 KB of hole
    d.value = reader.byte();
    d.track = reader.byte();
    d.side = reader.byte();
    d.sector = reader.byte();
    d.contents = reader.rest();
    return d;
}

// The file as it stands, and what the image must hold after loading it.
Bytes placeFile(const std::filesystem::path& path, const DiskInput& d) {
    switch (d.kind) {
    case FileKind::Missing: return {};
    case FileKind::Folder: std::filesystem::create_directory(path); return {};
    case FileKind::Plain:
        writeFile(path, d.contents);
        return Bytes(d.contents.begin(), d.contents.end());
    case FileKind::Extended: {
        writeFile(path, d.contents);
        std::filesystem::resize_file(path, d.contents.size() + d.extension);
        Bytes bytes(d.contents.begin(), d.contents.end());
        bytes.resize(d.contents.size() + d.extension, 0);
        return bytes;
    }
    }
    return {};
}

// The loaded image: the file's first bytes, 0xFF where it has none.
bool loadedAsFile(std::span<const uint8_t> image, const Bytes& file) {
    size_t n = std::min(image.size(), file.size());
    return std::equal(file.begin(), file.begin() + static_cast<long>(n), image.begin()) &&
           std::all_of(image.begin() + static_cast<long>(n), image.end(),
                       [](uint8_t b) { return b == 0xFF; });
}

// After the write-back: the image, then what the old file held beyond it; a folder stays.
void checkWrittenBack(Checks& checks, const std::filesystem::path& path, const DiskInput& d,
                      const Bytes& old, std::span<const uint8_t> image, bool saved,
                      const char* what) {
    std::string name = what;
    if (d.kind == FileKind::Folder) {
        checks.expect(!saved && std::filesystem::is_directory(path), name + ": the folder stays");
        return;
    }
    Bytes expected(image.begin(), image.end());
    if (old.size() > image.size())
        expected.insert(expected.end(), old.begin() + static_cast<long>(image.size()), old.end());
    checks.expect(saved, name + ": written back");
    checks.expect(readFile(path) == expected, name + ": the file holds the image and its tail");
}

bool floppy(Checks& checks, const ScratchFolder& folder, const DiskInput& d) {
    std::filesystem::path path = folder / FloppyImageFile;
    Bytes old = placeFile(path, d);
    auto fd = std::make_unique<FloppyState>();
    fdLoadImage(*fd, path);
    checks.expect(loadedAsFile(fd->image, old), "floppy: loaded as the file holds it");
    checks.expect(!fd->changed, "floppy: unchanged after loading");

    // One sector byte written where the registers point, wherever that is.
    DiskLatchState latches{};
    latches.side = d.side;
    fdcReset(*fd);
    fdcSetTrack(*fd, d.track);
    fdcSetSector(*fd, d.sector);
    fdcCommand(*fd, 0xA0);
    fdcWriteData(*fd, latches, d.value);
    checks.expect(fd->changed, "floppy: a sector write changes the image");
    checks.expect(fdcStatus(*fd) & FdcBusy, "floppy: the write sector command is busy");
    auto copy = std::make_unique<FloppyState>(*fd);
    bool saved = fdSaveImage(*fd, path);
    checks.expect(fd->changed == !saved, "floppy: a save clears the changed flag");
    checkWrittenBack(checks, path, d, old, copy->image, saved, "floppy");
    return checks.ok();
}

bool quickDisk(Checks& checks, const ScratchFolder& folder, const DiskInput& d) {
    std::filesystem::path path = folder / QuickDiskImageFile;
    std::error_code error;
    std::filesystem::remove_all(path, error);
    Bytes old = placeFile(path, d);
    auto qd = std::make_unique<QuickDiskState>();
    qdLoadImage(*qd, path);
    checks.expect(loadedAsFile(qd->image, old), "quick disk: loaded as the file holds it");

    // Reads from the start, then one byte written after the motor starts.
    qdReset(*qd);
    size_t reads = d.track;
    for (size_t i = 0; i < reads; ++i) {
        uint8_t expected = i < QuickDiskImageSize ? qd->image[i] : 0xFF;
        if (!checks.expect(qdIn(*qd, 0xF4) == expected, "quick disk: reads the image in order"))
            break;
    }
    qdOut(*qd, 0xF7, 0x05);
    qdOut(*qd, 0xF7, 0x80); // motor on: back to the start
    qdOut(*qd, 0xF4, d.value);
    checks.expect(qd->image[0] == d.value, "quick disk: the byte is written at the start");
    qdOut(*qd, 0xF7, 0x05);
    qdOut(*qd, 0xF7, 0x00); // motor off: the block trailer
    auto copy = std::make_unique<QuickDiskState>(*qd);
    bool saved = qdSaveImage(*qd, path);
    checkWrittenBack(checks, path, d, old, copy->image, saved, "quick disk");
    return checks.ok();
}

} // namespace

bool fuzzDiskImages(Input input) {
    Checks checks("disk_images");
    ScratchFolder folder;
    DiskInput d = readInput(input);
    floppy(checks, folder, d);
    quickDisk(checks, folder, d);
    return checks.ok();
}

} // namespace tavelin::fuzz
