#include "app/command_line.h"
#include "app/program.h"
#include "app/program_info.h"
#include "display_output.h"
#include "files/printable_text.h"
#include "files/regular_file.h"
#include "files/written_file.h"
#include "host/headless/headless_host.h"
#include "host/termination_signals.h"
#include "keyboard_input.h"
#include "machine/timebase.h"
#include "mzf/mzf_header.h"
#include "output_file.h"
#include "rom_folder.h"
#include "runner_host.h"
#include "sound/audio_recorder.h"
#include "sound/wav_file.h"
#include "storage/cassette.h"
#include "until_text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

using namespace tavelin;

namespace {

// Exit code when an output file cannot be written.
constexpr int ExitUnwritable = 1;

// Tapes. --tape FILE answers the cassette's next open dialog, --save-tape FILE its next save
// dialog; each may be given again for the following dialogs, in order, and a dialog with no
// answer left is cancelled. Other file dialogs never take these answers.
struct TapeOptions {
    std::vector<std::string> tapes;
    std::vector<std::string> saveTapes;
};

const char* const TapeUsage =
    "  --tape FILE      answers the cassette's next open dialog (again for each load)\n"
    "  --save-tape FILE answers the cassette's next save dialog (again for each save)\n";

// Takes the tape option at argv[i] with its file. Nothing when argv[i] is no tape option; false
// after a message when its file is missing.
std::optional<bool> parseTapeOption(int argc, char** argv, int& i, TapeOptions& tape) {
    std::string_view arg = argv[i];
    std::vector<std::string>* files = arg == "--tape"        ? &tape.tapes
                                      : arg == "--save-tape" ? &tape.saveTapes
                                                             : nullptr;
    if (!files) return std::nullopt;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "Tavelin-headless: %s needs a file\n", printableText(argv[i]).c_str());
        return false;
    }
    files->push_back(argv[++i]);
    return true;
}

// Why a tape to load cannot be loaded, or nothing: it must be a regular file that can be read
// and holds a whole header and the data block the header announces.
std::optional<std::string> tapeFileProblem(const std::string& name) {
    std::FILE* file = openRegularFile(name, "rb");
    if (!file) return errno == ENXIO ? "not a file" : std::strerror(errno);
    uint8_t header[MzfHeader::Size];
    size_t headerBytes = std::fread(header, 1, sizeof header, file);
    int error = std::ferror(file) ? errno : 0;
    struct stat status {};
    fstat(fileno(file), &status);
    std::fclose(file);
    if (error) return std::strerror(error);
    uintmax_t length = static_cast<uintmax_t>(status.st_size);
    if (headerBytes < MzfHeader::Size)
        return "it holds " + std::to_string(length) + " bytes, less than a tape header of 128";
    uint16_t size = MzfHeader::fromBytes(header).size();
    if (length < MzfHeader::Size + size)
        return "its header announces " + std::to_string(size) + " bytes of data, but it holds " +
               std::to_string(length - MzfHeader::Size);
    return std::nullopt;
}

// Before the run: every tape to load must be loadable, and every tape to save needs its folder.
bool checkTapeFiles(const TapeOptions& tape) {
    for (const std::string& name : tape.tapes) {
        if (std::optional<std::string> problem = tapeFileProblem(name)) {
            std::fprintf(stderr, "Tavelin-headless: cannot read the tape file '%s': %s\n",
                         printableText(name).c_str(), problem->c_str());
            return false;
        }
    }
    for (const std::string& given : tape.saveTapes) {
        // The save dialog adds the default extension to a name without one.
        std::string name = given;
        if (!std::filesystem::path(name).has_extension())
            name += std::string(".") + TapeDefaultExtension;
        if (std::optional<std::string> problem = outputFileProblem(name)) {
            std::fprintf(stderr, "Tavelin-headless: cannot save the tape file '%s': %s\n",
                         printableText(name).c_str(), problem->c_str());
            return false;
        }
    }
    return true;
}

void answerTapeDialogs(HeadlessHost& host, const TapeOptions& tape) {
    for (const std::string& name : tape.tapes) host.answerFileDialogTitled(TapeOpenTitle, name);
    for (const std::string& name : tape.saveTapes) host.answerFileDialogTitled(TapeSaveTitle, name);
}

struct Options {
    uint32_t runMs = 1000;
    bool realTime = false;
    bool mz700 = false;
    bool speedReport = false;
    std::optional<std::string> wavPath;
    TapeOptions tape;
    DisplayOutputOptions display;
    RomFolderOptions romFolder;
    KeyboardInput keyboard;
    UntilTextOptions untilText;
};

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: Tavelin-headless [options]\n"
                 "Runs the emulated machine without a window.\n"
                 "  --run-ms N       emulated milliseconds to run (default 1000)\n"
                 "  --real-time      pace to the host clock instead of running flat out\n"
                 "  --mz700          MZ-700 mode (the MZ-700 monitor ROM alone)\n"
                 "  --speed-report   print emulated seconds per host second\n"
                 "  --wav FILE       write the sound as an 8-bit mono 11025 Hz WAV file\n"
                 "%s"
                 "  --screenshot FILE.png\n"
                 "                   at the end, the 660 x 420 window as a PNG image\n"
                 "  --text-dump      at the end, the MZ-700 text screen (25 lines of 40) on\n"
                 "                   standard output\n"
                 "%s%s%s"
                 "  --help           this text\n"
                 "  --version        the version\n"
                 "Every warning box of the run is printed on standard error. Exit code 0 at the\n"
                 "end of the run, 1 when an output cannot be written or the --until-text text\n"
                 "did not show, 2 on bad options or unreadable files.\n"
                 "Example: load GAME.mzf from tape at the MZ-700 monitor's prompt, let it run and\n"
                 "wait up to 20 s for its title:\n"
                 "  Tavelin-headless --mz700 --rom-dir roms --tape GAME.mzf --type 'L\\n' \\\n"
                 "      --run-ms 20000 --until-text 'PRESS SPACE' --text-dump\n",
                 TapeUsage, RomFolderUsage, KeyboardUsage, UntilTextUsage);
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

// --wav FILE: the mixer's output, mixed on the emulation thread in step with emulated time, so
// that the same run gives the same file every time. No audio device is opened.
bool wavFolderExists(const std::string& path) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    return !path.empty() && !error && std::filesystem::is_directory(folder, error);
}

bool writeWav(const std::string& path, const AudioRecorder& recorder) {
    errno = 0;
    if (writeOutputFile(path, wavFile(recorder.recorded(), OutputRateHz))) return true;
    // A failed write that set no error number ran out of room.
    std::fprintf(stderr, "Tavelin-headless: cannot write the WAV file '%s': %s\n",
                 printableText(path).c_str(), std::strerror(errno ? errno : ENOSPC));
    return false;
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
        } else if (arg == "--version") {
            std::printf("Tavelin-headless %s\n", programVersion());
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
        } else if (arg == "--wav") {
            if (i + 1 >= argc || !wavFolderExists(argv[i + 1])) {
                std::fprintf(stderr, "Tavelin-headless: --wav needs a file name in an existing "
                                     "folder\n");
                return std::nullopt;
            }
            if (std::optional<std::string> problem = outputFileProblem(argv[i + 1])) {
                std::fprintf(stderr, "Tavelin-headless: --wav: cannot write '%s': %s\n",
                             printableText(argv[i + 1]).c_str(), problem->c_str());
                return std::nullopt;
            }
            options.wavPath = argv[++i];
        } else if (std::optional<bool> tape = parseTapeOption(argc, argv, i, options.tape)) {
            if (!*tape) return std::nullopt;
        } else if (int used = parseDisplayOutputOption(argc, argv, i, options.display)) {
            if (used < 0) return std::nullopt;
            i += used - 1;
        } else if (int used = parseRomFolderOption(argc, argv, i, options.romFolder)) {
            if (used < 0) return std::nullopt;
            i += used - 1;
        } else if (int used = parseKeyboardOption(argc, argv, i, options.keyboard)) {
            if (used < 0) return std::nullopt;
            i += used - 1;
        } else if (int used = parseUntilTextOption(argc, argv, i, options.untilText)) {
            if (used < 0) return std::nullopt;
            i += used - 1;
        } else {
            std::fprintf(stderr, "Tavelin-headless: unknown option '%s'\n",
                         printableText(argv[i]).c_str());
            printUsage(stderr);
            return std::nullopt;
        }
    }
    if (keyboardInputEndMs(options.keyboard) > options.runMs) {
        std::fprintf(stderr,
                     "Tavelin-headless: the keys go on until %u ms, after the end of the run at "
                     "%u ms: give a longer --run-ms\n",
                     keyboardInputEndMs(options.keyboard), options.runMs);
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // Beyond a file size limit a write fails with an error, which every writer handles, instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    bool helpShown = false;
    std::optional<Options> options = parseOptions(argc, argv, helpShown);
    if (!options) return helpShown ? 0 : 2;
    if (!checkTapeFiles(options->tape)) return 2;

    RunnerHost host(options->realTime ? HeadlessHost::ClockKind::Real
                                      : HeadlessHost::ClockKind::Virtual);
    answerTapeDialogs(host, options->tape);
    scheduleKeyboardInput(host, options->keyboard);
    std::string commandLine = options->mz700 ? "-7" : "";

    AudioRecorder recorder;
    auto start = std::chrono::steady_clock::now();
    std::clock_t startCpu = std::clock();
    Session session(host, parseCommandLine(commandLine),
                    Session::ImageFolder{runImageFolder(options->romFolder)},
                    options->wavPath ? &recorder : nullptr);
    // The run ends at the requested emulated time, N ms being N * 3,546.895 T-states.
    session.machine->scheduler.runEnd = msToTStates(options->runMs);
    const uint8_t* textVram = session.machine->memory.TextVram;
    if (options->untilText.text) host.endWhenTextShows(textVram, *options->untilText.text);
    catchTerminationSignals();
    int code = runSession(session);
    // A run stopped by a signal has written its disk images back, but shows no result.
    if (int signal = caughtTerminationSignal()) {
        std::fprintf(stderr,
                     "Tavelin-headless: stopped by a signal (%s) before the end of the run\n",
                     strsignal(signal));
        return 128 + signal;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    double cpuSeconds = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    // A run whose disk image or tape could not be written still gives its other outputs.
    if (code != ExitNormal && code != ExitUnwritten) return code;
    if (options->wavPath && !writeWav(*options->wavPath, recorder)) code = ExitUnwritable;

    if (options->speedReport) {
        uint64_t tStates = session.machine->scheduler.sliceStart;
        double emulatedSeconds = static_cast<double>(tStates) / ClockHz;
        std::printf("emulated %.3f s in %.3f s host time: %.2f emulated seconds per host second; "
                    "host CPU %.3f s, %.1f%% of one core; %llu T-states\n",
                    emulatedSeconds, elapsed.count(), emulatedSeconds / elapsed.count(), cpuSeconds,
                    100.0 * cpuSeconds / elapsed.count(), static_cast<unsigned long long>(tStates));
    }
    if (!writeDisplayOutputs(options->display, host, *session.machine)) code = ExitUnwritable;
    if (options->untilText.text && !host.textShownAtMs()) {
        reportTextNotShown(*options->untilText.text, options->runMs, textVram);
        return ExitTextNotShown;
    }
    return code;
}
