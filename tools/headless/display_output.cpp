#include "display_output.h"

#include "video/text_dump.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavelin {

namespace {

// The reason of the last failure; a failed write that set no error number ran out of room.
std::string errorText(const std::string& path) {
    return "cannot write '" + path + "': " + std::strerror(errno ? errno : ENOSPC);
}

void appendToFile(void* context, void* data, int size) {
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(context));
}

// The permissions a new file gets from the process's umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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
                     folder.c_str());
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

    std::filesystem::path target = path;
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return errorText(temporary);
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        std::string error = errorText(temporary);
        close(descriptor);
        std::remove(temporary.c_str());
        return error;
    }
    errno = 0;
    bool written =
        stbi_write_png_to_func(appendToFile, file, Width, Height, 3, rgb.data(), Width * 3) != 0 &&
        std::fflush(file) == 0 && !std::ferror(file) && fchmod(descriptor, newFileMode()) == 0 &&
        fsync(descriptor) == 0;
    int writeError = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
    if (written) writeError = errno;
    std::remove(temporary.c_str());
    errno = writeError;
    return errorText(path);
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
