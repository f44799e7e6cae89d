// The batch runner's exit codes as the README's table gives them: each case runs the runner the
// way the table's row describes and checks the code, and the row of that code in the README
// says what the case does. The README and the program cannot drift apart unnoticed.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

// The rows of the README's table of the runner's exit codes: code (as written) -> meaning.
std::map<std::string, std::string> readmeExitCodes() {
    std::ifstream readme(fs::path(TAVELIN_SOURCE_DIR) / "README.md");
    std::map<std::string, std::string> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line == "| Exit code | When |") {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.rfind("|---", 0) == 0) continue;
        if (line.rfind("| ", 0) != 0) break;
        size_t bar = line.find(" | ", 2);
        rows[line.substr(2, bar - 2)] = line.substr(bar + 3);
    }
    return rows;
}

std::vector<uint8_t> program(const std::string& name) {
    std::vector<uint8_t> bytes = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / (name + ".bin"));
    EXPECT_FALSE(bytes.empty()) << name << " is not assembled";
    bytes.resize(4096, 0x00);
    return bytes;
}

struct ExitCase {
    const char* readmeCode; // the row of the README's table
    const char* readmeSays; // what that row says of this case
    const char* monitor;    // our program as the monitor ROM
    std::string command;    // run in the working directory; $R is the runner
    int exitCode;
};

// clang-format off
const std::vector<ExitCase> Cases = {
    {"0", "the run ended", "floppy_read", "$R --run-ms 100", 0},
    {"0", "the `--until-text` text showed", "floppy_read", "$R --run-ms 100 --until-text ' '", 0},
    {"1", "an output file (`--wav`, `--screenshot`) could not be written", "floppy_read",
     "prlimit --fsize=600 $R --run-ms 100 --screenshot shot.png", 1},
    {"1", "a tape save did not complete", "tape_saver",
     "prlimit --fsize=140 $R --run-ms 100 --save-tape out.mzf", 1},
    {"1", "a changed disk image could not be written back", "floppy_format",
     "prlimit --fsize=1000 $R --run-ms 100", 1},
    {"1", "the `--until-text` text did not show", "floppy_read",
     "$R --run-ms 100 --until-text NEVER", 1},
    {"2", "bad options", "floppy_read", "$R --run-ms 1x", 2},
    {"2", "an output that is no regular file", "floppy_read", "$R --wav /dev/null", 2},
    {"2", "a tape to load that cannot be read or is shorter than its header says", "floppy_read",
     "head -c 100 /dev/zero > short.mzf; $R --tape short.mzf", 2},
    {"128+N", "stopped by signal N", "floppy_read",
     "$R --real-time --run-ms 60000 & sleep 0.5; kill -TERM $!; wait $!", 128 + 15},
};
// clang-format on

TEST(ExitCodes, EachCodeDoesWhatTheReadmeSays) {
    std::map<std::string, std::string> rows = readmeExitCodes();
    ASSERT_FALSE(rows.empty()) << "no table \"| Exit code | When |\" in the README";
    std::map<std::string, bool> shown;
    for (const auto& [code, meaning] : rows) shown[code] = false;
    for (const ExitCase& c : Cases) {
        SCOPED_TRACE(c.readmeSays);
        ScratchDirectory dir;
        fs::create_directory(dir.path() / "rom");
        writeBytes(dir.path() / "rom" / "MZ700a.rom", program(c.monitor));
        writeBytes(dir.path() / "rom" / "9Z_504M.rom", std::vector<uint8_t>(8192, 0x00));
        writeBytes(dir.path() / "rom" / "CGROM.fon", std::vector<uint8_t>(4096, 0x00));
        std::string command = c.command;
        for (size_t at; (at = command.find("$R")) != std::string::npos;)
            command.replace(at, 2, HEADLESS_PATH);
        ProcessResult r =
            runCommand("cd " + quoted(dir.path().string()) + " && { " + command + "; } 2>&1");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        auto row = rows.find(c.readmeCode);
        ASSERT_NE(row, rows.end()) << "the README has no row for " << c.readmeCode;
        EXPECT_NE(row->second.find(c.readmeSays), std::string::npos) << row->second;
        shown[c.readmeCode] = true;
    }
    for (const auto& [code, seen] : shown) EXPECT_TRUE(seen) << "no case shows exit code " << code;
}

} // namespace
