#include "app/command_line.h"

#include "app/settings.h"

#include <algorithm>
#include <cctype>

namespace tavelin {

namespace {

// The value of a decimal integer at the start of text, as the C library's atoi reads it, but
// saturating instead of overflowing: the caller clamps it anyway.
long readInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr long Limit = 1'000'000;
    long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = std::min(Limit, value * 10 + (text[i] - '0'));
        ++i;
    }
    return negative ? -value : value;
}

} // namespace

CommandLineOptions parseCommandLine(std::string_view text) {
    CommandLineOptions options{DefaultRefreshRate, false};
    if (size_t at = text.find("-s"); at != std::string_view::npos) {
        long rate = readInteger(text.substr(at + 2));
        options.refreshRate =
            static_cast<int>(std::clamp<long>(rate, MinRefreshRate, MaxRefreshRate));
    }
    options.mz700Mode = text.find("-7") != std::string_view::npos;
    return options;
}

std::string joinArguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace tavelin
