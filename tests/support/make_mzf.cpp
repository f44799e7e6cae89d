// Wraps an assembled program as an MZF tape file: a program header (attribute 01h) with the
// name, the size, the load and start addresses, then the program's bytes.
//   make_mzf PROGRAM.bin NAME LOAD EXEC OUT.mzf      (addresses in hex)
#include "files/file_replacement.h"
#include "mzf/mzf_header.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

using namespace tavelin;

namespace {

std::optional<uint16_t> hexAddress(std::string_view text) {
    uint16_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void putWord(std::array<uint8_t, MzfHeader::Size>& header, size_t offset, uint16_t value) {
    header[offset] = static_cast<uint8_t>(value);
    header[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<uint16_t> load = argc == 6 ? hexAddress(argv[3]) : std::nullopt;
    std::optional<uint16_t> exec = argc == 6 ? hexAddress(argv[4]) : std::nullopt;
    std::string_view name = argc == 6 ? argv[2] : "";
    if (!load || !exec || name.empty() || name.size() >= MzfHeader::FileNameLength) {
        std::fprintf(stderr, "usage: make_mzf PROGRAM.bin NAME LOAD EXEC OUT.mzf\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    std::vector<uint8_t> program{std::istreambuf_iterator<char>(input),
                                 std::istreambuf_iterator<char>()};
    if (!input || program.empty() || program.size() > 0xFFFF) {
        std::fprintf(stderr, "make_mzf: cannot read a program from '%s'\n", argv[1]);
        return 1;
    }

    std::array<uint8_t, MzfHeader::Size> header{};
    header[MzfHeader::AttributeOffset] = 0x01;
    for (size_t i = 0; i < MzfHeader::FileNameLength; ++i)
        header[MzfHeader::FileNameOffset + i] = i < name.size() ? name[i] : 0x0D;
    putWord(header, MzfHeader::SizeOffset, static_cast<uint16_t>(program.size()));
    putWord(header, MzfHeader::LoadAddressOffset, *load);
    putWord(header, MzfHeader::ExecAddressOffset, *exec);

    FileReplacement output(argv[5]);
    if (!(output.create() && output.write(header) && output.write(program) && output.close() &&
          output.commit())) {
        std::fprintf(stderr, "make_mzf: cannot write '%s'\n", argv[5]);
        return 1;
    }
    return 0;
}
