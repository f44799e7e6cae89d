#include "until_text.h"

#include "files/printable_text.h"
#include "video/text_dump.h"
#include "video/text_screen.h"

#include <cstdio>

namespace tavelin {

const char* const UntilTextUsage =
    "  --until-text TEXT\n"
    "                   ends the run with exit code 0 as soon as TEXT shows on a line of the\n"
    "                   MZ-700 text screen (as --text-dump shows it); when the run time passes\n"
    "                   first, exits with 1 and prints the text screen on standard error\n";

int parseUntilTextOption(int argc, char** argv, int i, UntilTextOptions& options) {
    if (std::string_view(argv[i]) != "--until-text") return 0;
    std::string_view text = i + 1 < argc ? argv[i + 1] : "";
    if (text.empty() || text.size() > static_cast<size_t>(TextColumns) ||
        text.find('\n') != std::string_view::npos) {
        std::fprintf(stderr,
                     "Tavelin-headless: --until-text needs a text of 1 to %d characters "
                     "on one line\n",
                     TextColumns);
        return -1;
    }
    options.text = text;
    return 2;
}

bool textScreenShows(const uint8_t* textVram, std::string_view text) {
    const int length = static_cast<int>(text.size());
    for (int row = 0; row < TextRows; ++row) {
        const int start = row * TextColumns;
        for (int column = 0; column + length <= TextColumns; ++column) {
            int matched = 0;
            while (matched < length) {
                int n = start + column + matched;
                char shown =
                    (textVram[TextAttributes + n] & 0x80) ? '.' : displayCodeCharacter(textVram[n]);
                if (shown != text[matched]) break;
                ++matched;
            }
            if (matched == length) return true;
        }
    }
    return false;
}

void reportTextNotShown(std::string_view text, uint32_t runMs, const uint8_t* textVram) {
    std::fprintf(stderr,
                 "Tavelin-headless: \"%s\" did not show on the text screen within %u ms; the "
                 "text screen:\n%s",
                 printableText(text).c_str(), runMs, textScreenDump(textVram).c_str());
}

} // namespace tavelin
