// Draws the program's icon from its text picture (icon.txt) into a PNG file of a given size:
//   icon_maker icon.txt SIZE icon.png
// The text holds lines "C RRGGBBAA" that give character C a colour, then, after an empty line,
// the picture: one character per pixel, every row as long as there are rows. Each pixel becomes
// a square of SIZE / rows pixels, without smoothing.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Colour = std::array<uint8_t, 4>;

int fail(const std::string& message) {
    std::fprintf(stderr, "icon_maker: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: icon_maker icon.txt SIZE icon.png");
    std::ifstream text(argv[1]);
    if (!text) return fail(std::string("cannot read ") + argv[1]);
    std::map<char, Colour> colours;
    std::vector<std::string> picture;
    std::string line;
    bool inPicture = false;
    for (int number = 1; std::getline(text, line); ++number) {
        std::string where = std::string(argv[1]) + ":" + std::to_string(number) + ": ";
        if (inPicture) {
            if (!line.empty()) picture.push_back(line);
            continue;
        }
        inPicture = line.empty() && !colours.empty();
        if (line.empty() || line[0] == '#') continue;
        unsigned long rgba = 0;
        char* end = nullptr;
        if (line.size() == 10 && line[1] == ' ') rgba = std::strtoul(line.c_str() + 2, &end, 16);
        if (!end || *end != '\0') return fail(where + "a colour line is \"C RRGGBBAA\"");
        colours[line[0]] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                            static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
    }
    int rows = static_cast<int>(picture.size());
    int size = std::atoi(argv[2]);
    if (rows == 0 || size < rows || size % rows != 0)
        return fail("the size must be a multiple of the picture's " + std::to_string(rows) +
                    " rows");
    int scale = size / rows;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < rows; ++y) {
        if (static_cast<int>(picture[y].size()) != rows)
            return fail("picture row " + std::to_string(y + 1) + " is not " + std::to_string(rows) +
                        " characters long");
        for (int x = 0; x < rows; ++x) {
            auto colour = colours.find(picture[y][x]);
            if (colour == colours.end())
                return fail(std::string("picture row ") + std::to_string(y + 1) +
                            ": no colour for '" + picture[y][x] + "'");
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    size_t at = ((static_cast<size_t>(y) * scale + dy) * size + x * scale + dx) * 4;
                    std::copy(colour->second.begin(), colour->second.end(), pixels.begin() + at);
                }
        }
    }
    if (!stbi_write_png(argv[3], size, size, 4, pixels.data(), size * 4))
        return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
