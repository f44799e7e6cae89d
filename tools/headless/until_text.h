#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// --until-text TEXT: the run ends (exit code 0) as soon as TEXT shows on one line of the MZ-700
// text screen, as the text dump shows it; when the run time passes first, the runner exits with
// 1 and prints the text screen on standard error.
struct UntilTextOptions {
    std::optional<std::string> text;
};

inline constexpr int ExitTextNotShown = 1;

extern const char* const UntilTextUsage;

// Takes argv[i] and its text when it is --until-text: the number of arguments used, 0 when it is
// another option, -1 after printing why it is wrong.
int parseUntilTextOption(int argc, char** argv, int i, UntilTextOptions& options);

// True when text stands on one line of the text screen, each cell read as in the text dump.
bool textScreenShows(const uint8_t* textVram, std::string_view text);

// The report of a run that ended before the text showed, with the text screen.
void reportTextNotShown(std::string_view text, uint32_t runMs, const uint8_t* textVram);

} // namespace tavelin
