#include "app/command_line.h"
#include "app/program.h"
#include "display_output.h"
#include "host/headless/headless_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

using namespace tavelin;

namespace {

struct Options {
    uint32_t runMs = 1000;
    bool realTime = false;
    bool mz700 = false;
    bool speedReport = false;
    DisplayOutputOptions display;
};

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: Tavelin-headless [options]\n"
                      "Runs the emulated machine without a window.\n"
                      "  --run-ms N       emulated milliseconds to run (default 1000)\n"
                      "  --real-time      pace to the host clock instead of running flat out\n"
                      "  --mz700          MZ-700 mode (the MZ-700 monitor ROM alone)\n"
                      "  --speed-report   print emulated seconds per host second\n"
                      "  --screenshot FILE.png\n"
                      "                   at the end, the 660 x 420 window as a PNG image\n"
                      "  --text-dump      at the end, the MZ-700 text screen (25 lines of 40) on\n"
                      "                   standard output\n"
                      "  --help           this text\n");
}

std::optional<uint32_t> parseCount(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

// Returns the options, or nothing after printing why they are wrong.
std::optional<Options> parseOptions(int argc, char** argv, bool& helpShown) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            printUsage(stdout);
            helpShown = true;
            return std::nullopt;
        } else if (arg == "--run-ms") {
            std::optional<uint32_t> value;
            if (i + 1 < argc) value = parseCount(argv[++i]);
            if (!value) {
                std::fprintf(stderr, "Tavelin-headless: --run-ms needs a number of milliseconds\n");
                return std::nullopt;
            }
            options.runMs = *value;
        } else if (arg == "--real-time") {
            options.realTime = true;
        } else if (arg == "--mz700") {
            options.mz700 = true;
        } else if (arg == "--speed-report") {
            options.speedReport = true;
        } else if (int used = parseDisplayOutputOption(argc, argv, i, options.display)) {
            if (used < 0) return std::nullopt;
            i += used - 1;
        } else {
            std::fprintf(stderr, "Tavelin-headless: unknown option '%s'\n", argv[i]);
            printUsage(stderr);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    bool helpShown = false;
    std::optional<Options> options = parseOptions(argc, argv, helpShown);
    if (!options) return helpShown ? 0 : 2;

    HeadlessHost host(options->realTime ? HeadlessHost::ClockKind::Real
                                        : HeadlessHost::ClockKind::Virtual);
    // The run ends the way a user ends it: F10 at the requested emulated time.
    host.pressKey(options->runMs, HostKey::F10);
    std::string commandLine = options->mz700 ? "-7" : "";

    auto start = std::chrono::steady_clock::now();
    std::error_code noDirectory;
    Session session(host, parseCommandLine(commandLine),
                    std::filesystem::current_path(noDirectory));
    int code = runSession(session);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    if (options->speedReport && code == ExitNormal) {
        double emulatedSeconds = options->runMs / 1000.0;
        std::printf("emulated %.3f s in %.3f s host time: %.2f emulated seconds per host second\n",
                    emulatedSeconds, elapsed.count(), emulatedSeconds / elapsed.count());
    }
    if (code == ExitNormal && !writeDisplayOutputs(options->display, host, *session.machine))
        return 1;
    return code;
}
