#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavelin::fuzz {

// The fuzz targets. Each runs one input of any length and content, checks what must hold for
// every input, and returns false (after saying what failed on standard error) when something
// did not. Each works in a fresh folder of its own, removed again. libFuzzer drives them in the
// fuzz build; the test suite replays the seed corpus and every input that once failed.
using Input = std::span<const uint8_t>;

// Tapestat on the input as a tape file, answering its question with yes: the report of the
// header, and the cut that keeps the old file as the backup.
bool fuzzTapestat(Input input);

// The four cassette traps on the input as the tape file: the header and the data block it
// names into the main RAM, then the same saved to a new tape.
bool fuzzCassette(Input input);

// The floppy and quick disk images from the input as their files (also longer than an image,
// missing, or a folder in the file's place): loaded, written to, and written back.
bool fuzzDiskImages(Input input);

// The RAM disk from the input as its file, of any size: loaded, driven through its ports and
// the Setup dialog's size against a plain model of its banks, and written back.
bool fuzzRamDisk(Input input);

// The whole machine for a few emulated milliseconds on memory contents, ROM, font, disk and
// tape images, settings and keys taken from the input, through start-up, every device and the
// write-back at exit. It limits the size of every file the process writes to 8 MB, so that a
// program that saves its tape in a loop fills no disk.
bool fuzzMachine(Input input);

struct FuzzTarget {
    std::string_view name;
    bool (*run)(Input);
};

inline constexpr FuzzTarget FuzzTargets[] = {
    {"tapestat", fuzzTapestat}, {"cassette", fuzzCassette}, {"disk_images", fuzzDiskImages},
    {"ram_disk", fuzzRamDisk},  {"machine", fuzzMachine},
};

} // namespace tavelin::fuzz
