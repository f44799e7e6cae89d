// Puts the documented-flags exerciser and tests/programs/zexdoc_boot.asm together into the
// machine's three ROM images, for whole-machine runs of the exerciser:
//
//   zexdoc_roms BOOT.bin ZEXDOC.com FOLDER
//
// The boot program is assembled for the address space (0000h-00FFh and F000h-FFFFh); the
// exerciser goes where the boot program copies it from: 0100h-1FFFh and E000h-E2FFh.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr size_t ExerciserSize = 0x2200;
constexpr size_t ExerciserStart = 0x0100;
constexpr size_t ExerciserLow = 0x1F00; // bytes at 0100h-1FFFh, the rest at E000h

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
    if (space.size() <= 0xF000 || space.size() > 0x10000 || exerciser.size() != ExerciserSize) {
        std::fprintf(stderr, "zexdoc_roms: %s or %s is not what it should be\n", argv[1], argv[2]);
        return 1;
    }
    space.resize(0x10000);
    std::copy_n(exerciser.begin(), ExerciserLow, space.begin() + ExerciserStart);
    std::copy(exerciser.begin() + ExerciserLow, exerciser.end(), space.begin() + 0xE000);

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
