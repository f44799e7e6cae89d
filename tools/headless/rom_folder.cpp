#include "rom_folder.h"

#include "files/printable_text.h"
#include "machine/machine_links.h"

#include <cstdio>
#include <string_view>
#include <system_error>

namespace tavelin {

const char* const RomFolderUsage =
    "  --rom-dir DIR    the folder of the ROM, font and disk images and the printer's file\n"
    "                   (default: rom under the current directory)\n";

int parseRomFolderOption(int argc, char** argv, int i, RomFolderOptions& options) {
    if (std::string_view(argv[i]) != "--rom-dir") return 0;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "Tavelin-headless: --rom-dir needs a folder\n");
        return -1;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(argv[i + 1], error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "Tavelin-headless: --rom-dir: there is no folder '%s'\n",
                     printableText(argv[i + 1]).c_str());
        return -1;
    }
    options.folder = folder.lexically_normal();
    return 2;
}

std::filesystem::path runImageFolder(const RomFolderOptions& options) {
    if (options.folder) return *options.folder;
    std::error_code noDirectory;
    return std::filesystem::current_path(noDirectory) / ImageFolderName;
}

} // namespace tavelin
