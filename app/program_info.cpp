#include "app/program_info.h"

#include <string_view>

namespace tavelin {

const char* programVersion() {
    return TAVELIN_VERSION;
}

InfoRequest findInfoRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word == "--help") return InfoRequest::Help;
        if (word == "--version") return InfoRequest::Version;
    }
    return InfoRequest::None;
}

const char* desktopHelpText() {
    return "usage: Tavelin [-sN] [-7]\n"
           "Emulates the Sharp MZ-800 home computer in a window. The ROM, font and disk images\n"
           "are in the folder \"rom\" under the directory Tavelin is started from.\n"
           "  -sN        repaint the screen N times a second (2 to 50, 15 by default)\n"
           "  -7         MZ-700 mode: the MZ-700 monitor ROM alone\n"
           "  --help     this text\n"
           "  --version  the version\n"
           "-s and -7 are found anywhere in the command line, even glued to other text.\n"
           "In the window, F10 quits and F11 resets the machine; an MZF file dropped onto it\n"
           "is what the next tape dialog proposes.\n";
}

} // namespace tavelin
