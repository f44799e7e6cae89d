// Builds the character generator image (512 patterns of 8 bytes) from the drawn font text.
//
//   font_compiler FONT.txt CGROM.fon
//
// A glyph is a line "= CODE NAME" (CODE: 000-1FF in hex) and eight lines of eight pixels, top
// line first: '#' lit, '.' dark. Pixel column j is bit j of the pattern byte (bit 0 leftmost),
// as the MZ-700 text display reads it. Lines starting with '#' and empty lines between glyphs
// are comments. Patterns not drawn stay 0.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

constexpr int PatternCount = 512;
constexpr int PatternBytes = 8;

using Image = std::array<uint8_t, PatternCount * PatternBytes>;

std::optional<int> parseCode(const std::string& text) {
    if (text.size() != 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    if (value >= PatternCount) return std::nullopt;
    return value;
}

std::optional<uint8_t> parseRow(const std::string& line) {
    if (line.size() != 8) return std::nullopt;
    uint8_t byte = 0;
    for (int column = 0; column < 8; ++column) {
        if (line[column] == '#')
            byte = static_cast<uint8_t>(byte | 1 << column);
        else if (line[column] != '.')
            return std::nullopt;
    }
    return byte;
}

class FontReader {
public:
    FontReader(std::istream& in, const char* name) : in_(in), name_(name) {}

    bool read(Image& image) {
        std::array<bool, PatternCount> drawn{};
        std::string line;
        while (next(line)) {
            if (line.empty() || line[0] == '#') continue;
            if (line.size() < 5 || line.compare(0, 2, "= ") != 0 ||
                (line.size() > 5 && line[5] != ' '))
                return fail("expected a glyph line \"= CODE NAME\"");
            std::optional<int> code = parseCode(line.substr(2, 3));
            if (!code) return fail("the code must be three hex digits from 000 to 1FF");
            if (drawn[*code]) return fail("this code is drawn twice");
            drawn[*code] = true;
            for (int row = 0; row < PatternBytes; ++row) {
                if (!next(line)) return fail("the glyph has fewer than eight lines");
                std::optional<uint8_t> byte = parseRow(line);
                if (!byte) return fail("a glyph line is eight characters of '.' and '#'");
                image[*code * PatternBytes + row] = *byte;
            }
        }
        return true;
    }

private:
    bool next(std::string& line) {
        if (!std::getline(in_, line)) return false;
        ++lineNumber_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    bool fail(const char* message) {
        std::fprintf(stderr, "%s:%d: %s\n", name_, lineNumber_, message);
        return false;
    }

    std::istream& in_;
    const char* name_;
    int lineNumber_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_compiler FONT.txt CGROM.fon\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "font_compiler: cannot read %s\n", argv[1]);
        return 1;
    }
    Image image{};
    if (!FontReader(in, argv[1]).read(image)) return 1;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), image.size());
    if (!out.flush()) {
        std::fprintf(stderr, "font_compiler: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
