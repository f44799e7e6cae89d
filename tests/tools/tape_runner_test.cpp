#include "tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> program(const std::string& name) {
    std::vector<uint8_t> bytes = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / (name + ".bin"));
    EXPECT_FALSE(bytes.empty()) << name << " is not assembled";
    return bytes;
}

// Tavelin-headless in a fresh working directory whose rom folder holds one of our programs as
// the monitor ROM, an empty upper ROM and an empty font. The printer's output shows what the
// machine did.
class TapeRunnerTest : public ::testing::Test {
protected:
    void useMonitor(const std::string& name) {
        fs::create_directory(dir.path() / "rom");
        std::vector<uint8_t> monitor = program(name);
        monitor.resize(4096, 0x00);
        writeBytes(dir.path() / "rom" / "MZ700a.rom", monitor);
        writeBytes(dir.path() / "rom" / "9Z_504M.rom", std::vector<uint8_t>(8192, 0x00));
        writeBytes(dir.path() / "rom" / "CGROM.fon", std::vector<uint8_t>(4096, 0x00));
    }

    ProcessResult headless(const std::string& options) {
        return runCommand("cd " + quoted(dir.path().string()) +
                          " && " HEADLESS_PATH " --run-ms 50 " + options + " 2>&1");
    }

    std::string printed() {
        std::vector<uint8_t> bytes = readBytes(dir.path() / "rom" / "PRNfile.bin");
        return {bytes.begin(), bytes.end()};
    }

    // An MZF file of the tape program, loaded and started at 1200h, with the given name.
    void makeTape(const std::string& file, const std::string& name) {
        std::vector<uint8_t> payload = program("tape_payload");
        std::vector<uint8_t> tape =
            mzfFile(0x01, static_cast<uint16_t>(payload.size()), 0x1200, 0x1200, 0);
        std::copy(name.begin(), name.end(), tape.begin() + 1);
        tape[1 + name.size()] = 0x0D;
        tape.insert(tape.end(), payload.begin(), payload.end());
        writeBytes(dir.path() / file, tape);
    }

    ScratchDirectory dir;
};

TEST_F(TapeRunnerTest, LoadsAndRunsTheTapesInOrderThenCancels) {
    useMonitor("tape_loader");
    makeTape("first.mzf", "FIRST");
    fs::create_directory(dir.path() / "tapes");
    makeTape("tapes/second.mzf", "SECOND");
    ProcessResult r = headless("--tape first.mzf --tape tapes/second.mzf");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(printed(), "FIRST.SECOND.E");

    // Without a tape the first open dialog is cancelled.
    fs::remove(dir.path() / "rom" / "PRNfile.bin");
    r = headless("");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(printed(), "E");
}

TEST_F(TapeRunnerTest, ATapeShorterThanItsHeaderSaysIsRefusedBeforeTheRun) {
    useMonitor("tape_loader");
    makeTape("short.mzf", "SHORT");
    fs::resize_file(dir.path() / "short.mzf", 128 + 5);
    ProcessResult r = headless("--tape short.mzf");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_FALSE(fs::exists(dir.path() / "rom" / "PRNfile.bin")) << "the machine ran";
}

TEST_F(TapeRunnerTest, SavesWhatTapestatThenReports) {
    useMonitor("tape_saver");
    // The save dialog gives a name without extension the default one: a folder of the name as
    // given is no obstacle.
    fs::create_directory(dir.path() / "saved");
    ProcessResult r = headless("--save-tape saved");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(printed(), "S");
    ASSERT_EQ(readBytes(dir.path() / "saved.mzf").size(), 128u + 16u);

    ProcessResult report =
        runCommand("cd " + quoted(dir.path().string()) + " && " TAPESTAT_PATH " saved.mzf");
    EXPECT_EQ(report.exitCode, 0);
    const std::string zeros = "0    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   "
                              "................\n";
    EXPECT_EQ(report.output,
              "\nTapestat ver. 1.0    MZF tape file inspector\n\n"
              "Filename: \"SAVED\"  : OBJ - (ML programm)\n"
              "Size:    16    Load: 0x1200    End: 0x120F    Exec: 0x1200\n\n"
              "00    01 53 41 56 45 44 0D 00 00 00 00 00 00 00 00 00   .SAVED..........\n"
              "10    00 00 10 00 00 12 00 12 00 00 00 00 00 00 00 00   ................\n"
              "2" +
                  zeros + "3" + zeros + "4" + zeros + "5" + zeros + "6" + zeros + "7" + zeros +
                  "\n");

    // Without --save-tape the save dialog is cancelled.
    fs::remove(dir.path() / "rom" / "PRNfile.bin");
    r = headless("--tape saved.mzf");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(printed(), "F");
}

TEST_F(TapeRunnerTest, RefusesTapesItCannotUseBeforeTheRun) {
    useMonitor("tape_loader");
    makeTape("good.mzf", "GOOD");
    fs::create_directory(dir.path() / "folder.mzf");
    const std::pair<const char*, const char*> cases[] = {
        {"--tape missing.mzf", "cannot read the tape file 'missing.mzf'"},
        {"--tape good.mzf --tape folder.mzf", "cannot read the tape file 'folder.mzf'"},
        {"--tape", "--tape needs a file"},
        {"--save-tape nowhere/out.mzf", "cannot save the tape file 'nowhere/out.mzf'"},
        {"--save-tape folder.mzf", "cannot save the tape file 'folder.mzf'"},
        {"--save-tape folder", "cannot save the tape file 'folder.mzf': it is a folder"},
        {"--save-tape", "--save-tape needs a file"},
    };
    for (auto [options, message] : cases) {
        ProcessResult r = headless(options);
        EXPECT_EQ(r.exitCode, 2) << options;
        EXPECT_NE(r.output.find(std::string("Tavelin-headless: ") + message), std::string::npos)
            << options << ": " << r.output;
        // The machine never ran: nothing was printed.
        EXPECT_FALSE(fs::exists(dir.path() / "rom" / "PRNfile.bin")) << options;
    }
}

} // namespace
