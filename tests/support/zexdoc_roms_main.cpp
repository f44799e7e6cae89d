// Puts the documented-flags exerciser and tests/programs/zexdoc_boot.asm together into the
// machine's three ROM images, for whole-machine runs of the exerciser:
//
//   zexdoc_roms BOOT.bin ZEXDOC.com FOLDER
//
// The boot program is assembled for the MZ-800 map's address space (from 0000h in the monitor ROM
// and from F200h in the upper ROM); the exerciser goes where the boot program copies it from, out
// of the monitor ROM, where every reset writes the cassette traps: 1000h-1FFFh (the character
// generator ROM) and E000h-F1FFh.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr size_t ExerciserSize = 0x2200;
constexpr size_t ExerciserInCg = 0x1000;
constexpr size_t ExerciserLow = 0x1000; // bytes at 1000h-1FFFh, the rest at E000h
constexpr size_t ExerciserInUpper = 0xE000;
constexpr size_t BootHighStart = ExerciserInUpper + ExerciserSize - ExerciserLow;

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool writeImage(const std::filesystem::path& path, const std::vector<uint8_t>& space, size_t start,
                size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(space.data() + start),
               static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zexdoc_roms BOOT.bin ZEXDOC.com FOLDER\n");
        return 2;
    }
    std::vector<uint8_t> space = readFile(argv[1]);
    std::vector<uint8_t> exerciser = readFile(argv[2]);
    // The boot program leaves the exerciser's places empty.
    auto empty = [&space](size_t from, size_t to) {
        return std::all_of(space.begin() + from, space.begin() + to,
                           [](uint8_t byte) { return byte == 0; });
    };
    if (space.size() <= BootHighStart || space.size() > 0x10000 ||
        !empty(ExerciserInCg, ExerciserInCg + ExerciserLow) ||
        !empty(ExerciserInUpper, BootHighStart) || exerciser.size() != ExerciserSize) {
        std::fprintf(stderr, "zexdoc_roms: %s or %s is not what it should be\n", argv[1], argv[2]);
        return 1;
    }
    space.resize(0x10000);
    std::copy_n(exerciser.begin(), ExerciserLow, space.begin() + ExerciserInCg);
    std::copy(exerciser.begin() + ExerciserLow, exerciser.end(), space.begin() + ExerciserInUpper);

    std::filesystem::path folder = argv[3];
    std::filesystem::create_directories(folder);
    if (!writeImage(folder / "MZ700a.rom", space, 0x0000, 0x1000) ||
        !writeImage(folder / "CGROM.fon", space, 0x1000, 0x1000) ||
        !writeImage(folder / "9Z_504M.rom", space, 0xE000, 0x2000)) {
        std::fprintf(stderr, "zexdoc_roms: cannot write the images into %s\n", argv[3]);
        return 1;
    }
    return 0;
}
