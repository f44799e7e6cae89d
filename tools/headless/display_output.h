#pragma once

#include "host/headless/headless_host.h"
#include "machine/machine.h"

#include <optional>
#include <string>

namespace tavelin {

// What the batch runner shows of the display when a run ends: a PNG of the window and the
// MZ-700 text screen as text.
struct DisplayOutputOptions {
    std::optional<std::string> screenshot; // --screenshot FILE.png
    bool textDump = false;                 // --text-dump
};

// Takes argv[i] (and its argument) when it is one of the display options: the number of
// arguments used, 0 when it is not one of them, -1 after printing why it is wrong.
int parseDisplayOutputOption(int argc, char** argv, int i, DisplayOutputOptions& options);

// Prints the text dump and writes the screenshot; false after printing why a file could not be
// written.
bool writeDisplayOutputs(const DisplayOutputOptions& options, const HeadlessHost& host,
                         const Machine& machine);

// The window as a PNG file, written as writeOutputFile writes it; the reason when it could not
// be written (an existing file is then left as it was).
std::optional<std::string> writeScreenshot(const HeadlessHost& host, const std::string& path);

} // namespace tavelin
