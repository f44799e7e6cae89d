// End to end through Tavelin-headless with the free ROM set as built into build/rom: the monitor
// booted in both set-ups, driven by typed keys, loading and saving our tape programs (wrapped as
// MZF files by make_mzf), checked by the text dump, the files and the exit codes.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

const fs::path FreeRoms = TAVELIN_FREE_ROM_DIR;
const fs::path Programs = TAVELIN_PROGRAMS_DIR;
constexpr const char* Banner = "** TAVELIN MONITOR **\n";
const char* const FreeRomFiles[] = {"MZ700.rom", "MZ700a.rom", "9Z_504M.rom", "CGROM.fon"};

// A text dump: the given lines, then blank lines up to the 25 of the screen.
std::string screen(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text + std::string(25 - lines.size(), '\n');
}

struct RunResult {
    int exitCode;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs in a fresh working folder, with the free ROM set as the image folder unless the options
// name another.
class FreeRomRunTest : public ::testing::Test {
protected:
    RunResult headless(const std::string& options, const fs::path& romFolder = FreeRoms) {
        fs::path errors = dir.path() / "errors.txt";
        ProcessResult r = runCommand(
            "cd " + quoted(dir.path().string()) + " && " HEADLESS_PATH " --rom-dir " +
            quoted(romFolder.string()) + " " + options + " 2>" + quoted(errors.string()));
        std::vector<uint8_t> bytes = readBytes(errors);
        return {r.exitCode, r.output, {bytes.begin(), bytes.end()}};
    }

    std::string tape(const std::string& program) {
        fs::path path = Programs / (program + ".mzf");
        EXPECT_TRUE(fs::exists(path)) << path << " was not made";
        return quoted(path.string());
    }

    // A copy of the free ROM set without one of its files.
    fs::path romsWithout(const std::string& missing) {
        fs::path folder = dir.path() / "rom";
        fs::create_directory(folder);
        for (const char* name : FreeRomFiles)
            if (name != missing) fs::copy_file(FreeRoms / name, folder / name);
        return folder;
    }

    ScratchDirectory dir;
};

TEST_F(FreeRomRunTest, BootsToTheBannerAndThePromptInBothSetUps) {
    RunResult r = headless("--mz700 --run-ms 1000 --text-dump");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **", "*"}));
    EXPECT_EQ(r.errors, ""); // a good run: no warning box

    // The MZ-800 set-up starts the upper ROM's menu; M, typed or pressed at a time, enters the
    // monitor.
    r = headless("--run-ms 1000 --text-dump");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output,
              screen({"** TAVELIN MZ-800 START-UP **", "", "C  LOAD A TAPE PROGRAM AND RUN IT",
                      "M  MZ-700 MONITOR", "", "PRESS C OR M"}));
    EXPECT_EQ(r.errors, "");
    for (const char* keys : {"--type M", "--key m@1200"}) {
        r = headless(std::string(keys) + " --run-ms 2500 --text-dump");
        EXPECT_EQ(r.exitCode, 0) << keys;
        EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **", "*"})) << keys;
        EXPECT_EQ(r.errors, "") << keys;
    }
}

TEST_F(FreeRomRunTest, LoadsATapeProgramThatPrintsThroughPrntAndMsg) {
    RunResult r = headless("--mz700 --tape " + tape("tape_greeting") +
                           " --type 'L\\n' --run-ms 3000 --text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **", "*L", "LOADING GREETING",
                                "HELLO FROM TAPE", "PRNT abc", "DONE", "*"}));

    // The same from the MZ-800 start-up menu's C.
    r = headless("--tape " + tape("tape_greeting") + " --type C --run-ms 3000 --text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **", "*L", "LOADING GREETING",
                                "HELLO FROM TAPE", "PRNT abc", "DONE", "*"}));
}

TEST_F(FreeRomRunTest, UntilTextEndsTheRunAsSoonAsTheTextShows) {
    const std::string load = "--mz700 --tape " + tape("tape_greeting") + " --type 'L\\n' ";
    RunResult r = headless(load + "--run-ms 60000 --until-text 'PRNT abc' --speed-report");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    double emulated = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str(), "emulated %lf s", &emulated), 1) << r.output;
    EXPECT_GT(emulated, 1.5); // after the typing began
    EXPECT_LT(emulated, 3.0); // long before the run time
    EXPECT_EQ(r.errors, "");

    // Text that never shows: exit code 1, and the text screen on standard error.
    r = headless(load + "--run-ms 3000 --until-text 'HELLO FROM DISK'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "Tavelin-headless: \"HELLO FROM DISK\" did not show on the text screen "
                        "within 3000 ms; the text screen:\n" +
                            screen({"** TAVELIN MONITOR **", "*L", "LOADING GREETING",
                                    "HELLO FROM TAPE", "PRNT abc", "DONE", "*"}));
}

TEST_F(FreeRomRunTest, SavesMemoryAsAnMzfThatTapestatShows) {
    std::vector<uint8_t> program = readBytes(Programs / "tape_greeting.bin");
    ASSERT_FALSE(program.empty());
    char save[32];
    std::snprintf(save, sizeof save, "S1200%04zX1200\\n", 0x1200 + program.size() - 1);
    // Loads the program, then saves it again from 3000 ms on, under another name.
    RunResult r = headless("--mz700 --tape " + tape("tape_greeting") +
                           " --save-tape copy --type 'L\\n' --type-at 3000 --type " + quoted(save) +
                           " --type 'COPY\\n' --run-ms 6000 --text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    char saveLine[32];
    std::snprintf(saveLine, sizeof saveLine, "*S1200%04zX1200", 0x1200 + program.size() - 1);
    EXPECT_EQ(r.output,
              screen({"** TAVELIN MONITOR **", "*L", "LOADING GREETING", "HELLO FROM TAPE",
                      "PRNT abc", "DONE", saveLine, "FILENAME? COPY", "WRITING COPY", "*"}));

    std::vector<uint8_t> saved = readBytes(dir.path() / "copy.mzf");
    ASSERT_EQ(saved.size(), 128 + program.size());
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 128, saved.end()), program);
    ProcessResult report = runCommand("cd " + quoted(dir.path().string()) +
                                      " && " TAPESTAT_PATH " copy.mzf | head -n 5");
    char fields[96];
    std::snprintf(fields, sizeof fields,
                  "Size:    %zu    Load: 0x1200    End: 0x%04zX    Exec: 0x1200\n", program.size(),
                  0x1200 + program.size() - 1);
    EXPECT_EQ(report.output, "\nTapestat ver. 1.0    MZF tape file inspector\n\n"
                             "Filename: \"COPY\"  : OBJ - (ML programm)\n" +
                                 std::string(fields));
}

TEST_F(FreeRomRunTest, ModifyAndDumpChangeAndShowMemoryAndJumpRunsIt) {
    // M puts a program at 1300h that prints "OK" through PRNT and returns; SHIFT+BREAK ends M.
    RunResult r =
        headless("--mz700 --type 'M1300\\n3E\\n4F\\nCD\\n12\\n00\\n3E\\n4B\\nCD\\n12\\n00\\nC9\\n' "
                 "--key Shift-Backspace --type 'D1300 130F\\nJ1300\\n' --run-ms 12000 "
                 "--text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **",
                                "*M1300",
                                "1300 00 3E",
                                "1301 00 4F",
                                "1302 00 CD",
                                "1303 00 12",
                                "1304 00 00",
                                "1305 00 3E",
                                "1306 00 4B",
                                "1307 00 CD",
                                "1308 00 12",
                                "1309 00 00",
                                "130A 00 C9",
                                "130B 00",
                                "*D1300 130F",
                                "1300 3E 4F CD 12 00 3E 4B CD >O...>K.",
                                "1308 12 00 C9 00 00 00 00 00 ........",
                                "*J1300",
                                "OK",
                                "*"}));
}

TEST_F(FreeRomRunTest, TheLineEditorTakesTheLineEditedWithTheCursorKeys) {
    // "D1300 1F07", then back over the F to make it 1307; a blank opened and deleted again; Enter
    // with the cursor in the middle takes the whole line.
    RunResult r =
        headless("--mz700 --type 'D1300 1F07' --key Left --key Left --key Left --type 3 "
                 "--key Left --key Left --key Insert --key Right --key Delete --type '\\n' "
                 "--run-ms 6000 --text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **", "*D1300 1307",
                                "1300 00 00 00 00 00 00 00 00 ........", "*"}));
}

TEST_F(FreeRomRunTest, AProgramReadingGetkySeesEveryTypedKeyOnce) {
    // Lower case comes in the monitor's codes (b 9Ah, z A2h), CR ends the program.
    RunResult r = headless("--mz700 --tape " + tape("tape_key_echo") +
                           " --type 'L\\n' --type 'AAb1;+=@?z \\n' --run-ms 8000 --text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.output, screen({"** TAVELIN MONITOR **", "*L", "LOADING KEY ECHO", "KEYS",
                                "41 41 9A 31 3B 2B 3D 40 3F A2 20 END", "*"}));

    // A key held long repeats; held for the typing's time it comes once.
    r = headless("--mz700 --key A@1500+1000 --key B@3000 --run-ms 3500 --text-dump");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    std::string line = r.output.substr(r.output.find('\n') + 1);
    line = line.substr(0, line.find('\n'));
    EXPECT_GT(line.size(), 4u) << line;
    EXPECT_EQ(line, "*" + std::string(line.size() - 2, 'A') + "B");
}

TEST_F(FreeRomRunTest, AMissingRomGivesTheWarningBoxWithItsPathAndTheMachineRunsOn) {
    const std::string warning = "Tavelin-headless: warning box \"Chyba!\": \"Chyba při nahrávání "
                                "souboru!\", file ";
    struct Case {
        const char* missing;
        const char* options;
        std::string screen; // the text dump at the end
    };
    const Case cases[] = {
        // Without a font the monitor still boots: the text screen holds its display codes.
        {"CGROM.fon", "--mz700", screen({"** TAVELIN MONITOR **", "*"})},
        {"9Z_504M.rom", "", screen({})},
        {"MZ700.rom", "--mz700", screen({})},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir.path() / "rom");
        fs::path folder = romsWithout(c.missing);
        RunResult r =
            headless(std::string(c.options) + " --run-ms 1000 --speed-report --text-dump", folder);
        std::string path = (folder / c.missing).string();
        EXPECT_EQ(r.exitCode, 0) << c.missing;
        EXPECT_EQ(r.errors,
                  "Tavelin: cannot open the image file " + path + "\n" + warning + path + "\n")
            << c.missing;
        // The run went on to its end.
        EXPECT_EQ(r.output.substr(0, 19), "emulated 1.000 s in") << c.missing;
        EXPECT_EQ(r.output.substr(r.output.find('\n') + 1), c.screen) << c.missing;
    }

    // A tape shorter than its header says is refused before the machine starts.
    fs::path tapeFile = dir.path() / "short.mzf";
    fs::copy_file(Programs / "tape_greeting.mzf", tapeFile);
    fs::resize_file(tapeFile, 128 + 4);
    RunResult r = headless("--mz700 --tape short.mzf --type 'L\\n' --run-ms 3000 --text-dump");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.errors, "Tavelin-headless: cannot read the tape file 'short.mzf': its header "
                        "announces 51 bytes of data, but it holds 4\n");
    EXPECT_EQ(r.output, "");
}

TEST_F(FreeRomRunTest, RefusesBadKeyboardFolderAndTextOptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"--type '~'", "--type: no key of the machine types '~'"},
        {"--type 'A\\t'", "--type: a backslash goes with n (Enter) or with another backslash"},
        {"--type", "--type needs an argument"},
        {"--type ABC --type-at 1600", "--type-at 1600 falls inside the typing before it, which "
                                      "ends at 1860 ms"},
        {"--type-at soon", "--type-at needs a number of milliseconds"},
        {"--key Hyper@2000", "--key 'Hyper@2000': give a key name"},
        {"--key F13", "--key 'F13': give a key name"},
        {"--key A@", "--key 'A@': give a key name"},
        {"--key A@2000+0", "--key 'A@2000+0': give a key name"},
        {"--key F1@999+2", "the keys go on until 1001 ms, after the end of the run at 1000 ms"},
        {"--type A", "the keys go on until 1560 ms, after the end of the run at 1000 ms"},
        {"--until-text ''", "--until-text needs a text of 1 to 40 characters on one line"},
        {"--rom-dir nowhere", "--rom-dir: there is no folder 'nowhere'"},
    };
    for (auto [options, message] : cases) {
        RunResult r = headless(options);
        EXPECT_EQ(r.exitCode, 2) << options;
        EXPECT_NE(r.errors.find(std::string("Tavelin-headless: ") + message), std::string::npos)
            << options << ": " << r.errors;
        EXPECT_EQ(r.output, "") << options;
    }
}

} // namespace
