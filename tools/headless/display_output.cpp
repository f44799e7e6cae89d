#include "display_output.h"

#include "files/printable_text.h"
#include "files/written_file.h"
#include "output_file.h"
#include "video/text_dump.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tavelin {

namespace {

// The reason of the last failure; a failed write that set no error number ran out of room.
std::string errorText(const std::string& path) {
    return "cannot write '" + printableText(path) + "': " + std::strerror(errno ? errno : ENOSPC);
}

void appendToBytes(void* context, void* data, int size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(context)->insert(
        static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
}

} // namespace

int parseDisplayOutputOption(int argc, char** argv, int i, DisplayOutputOptions& options) {
    std::string_view arg = argv[i];
    if (arg == "--text-dump") {
        options.textDump = true;
        return 1;
    }
    if (arg != "--screenshot") return 0;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "Tavelin-headless: --screenshot needs a file name\n");
        return -1;
    }
    std::filesystem::path path = argv[i + 1];
    std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "Tavelin-headless: --screenshot: there is no folder '%s'\n",
                     printableText(folder.string()).c_str());
        return -1;
    }
    if (std::optional<std::string> problem = outputFileProblem(path)) {
        std::fprintf(stderr, "Tavelin-headless: --screenshot: cannot write '%s': %s\n",
                     printableText(path.string()).c_str(), problem->c_str());
        return -1;
    }
    options.screenshot = argv[i + 1];
    return 2;
}

std::optional<std::string> writeScreenshot(const HeadlessHost& host, const std::string& path) {
    constexpr int Width = HeadlessHost::WindowWidth;
    constexpr int Height = HeadlessHost::WindowHeight;
    std::vector<uint8_t> rgb;
    rgb.reserve(Width * Height * 3);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            Rgb pixel = host.pixel(x, y);
            rgb.insert(rgb.end(), {pixel.red, pixel.green, pixel.blue});
        }

    std::vector<uint8_t> png;
    errno = 0;
    if (stbi_write_png_to_func(appendToBytes, &png, Width, Height, 3, rgb.data(), Width * 3) == 0 ||
        !writeOutputFile(path, png))
        return errorText(path);
    return std::nullopt;
}

bool writeDisplayOutputs(const DisplayOutputOptions& options, const HeadlessHost& host,
                         const Machine& machine) {
    if (options.textDump) std::fputs(textScreenDump(machine.memory.TextVram).c_str(), stdout);
    if (!options.screenshot) return true;
    std::optional<std::string> error = writeScreenshot(host, *options.screenshot);
    if (error) std::fprintf(stderr, "Tavelin-headless: %s\n", error->c_str());
    return !error;
}

} // namespace tavelin
