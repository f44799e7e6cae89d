#include "tool_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <poll.h>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

const std::string Banner = "\nTapestat ver. 1.0    MZF tape file inspector\n\n";
const std::string ZeroRow =
    "0    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00   ................\n";
const std::string Question = "Spatna delka, opravit? [A/ ]: ";

// Dump rows first to 7 of a header whose bytes there are all zero.
std::string zeroRows(int first) {
    std::string rows;
    for (int row = first; row < 8; ++row) rows += std::to_string(row) + ZeroRow;
    return rows;
}

// The first two dump rows of a header made by mzfFile: attribute, 0x0D, then the three words.
std::string fieldRows(uint8_t attribute, uint16_t size, uint16_t load, uint16_t exec) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "00    %02X 0D 00 00 00 00 00 00 00 00 00 00 00 00 00 00   ................\n"
                  "10    00 00 %02X %02X %02X %02X %02X %02X 00 00 00 00 00 00 00 00   "
                  "................\n",
                  attribute, size & 0xFF, size >> 8, load & 0xFF, load >> 8, exec & 0xFF,
                  exec >> 8);
    return text;
}

// What one run of Tapestat wrote to each of its two streams.
struct TapestatRun {
    int exitCode;
    std::string output; // the standard output
    std::string errors; // the standard error
};

class TapestatTest : public ::testing::Test {
protected:
    // Runs Tapestat in the scratch folder (or the given folder in it) with the argument and the
    // standard input.
    TapestatRun tapestat(const std::string& argument, const std::string& input = "",
                         const std::string& folder = ".") {
        return run(quoted(argument), input, folder);
    }
    // The same with the arguments as the shell reads them.
    TapestatRun run(const std::string& arguments, const std::string& input = "",
                    const std::string& folder = ".") {
        fs::path errors = errorFolder.path() / "errors";
        ProcessResult r = runCommand("cd " + quoted((dir.path() / folder).string()) +
                                     " && printf %s " + quoted(input) + " | " TAPESTAT_PATH " " +
                                     arguments + " 2>" + quoted(errors.string()));
        std::vector<uint8_t> said = readBytes(errors);
        return {r.exitCode, r.output, std::string(said.begin(), said.end())};
    }
    fs::path file(const std::string& name) const { return dir.path() / name; }

    ScratchDirectory dir;
    ScratchDirectory errorFolder; // outside the folder whose entries the tests compare
};

TEST_F(TapestatTest, PrintsTheFieldsAndTheDumpOfAWholeFile) {
    std::vector<uint8_t> bytes(128 + 10, 0x00);
    const uint8_t start[32] = {0x01, 0x48, 0xA1, 0x0D, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                               0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x0A, 0x00, 0x00, 0x12,
                               0x00, 0x12, 0x43, 0x4F, 0x4D, 0x92, 0xB9, 0x7E, 0x7F, 0x41};
    std::copy(std::begin(start), std::end(start), bytes.begin());
    writeBytes(file("GAME.MZF"), bytes);
    TapestatRun r = tapestat("GAME.MZF");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.output,
              Banner +
                  "Filename: \"Ha\"  : OBJ - (ML programm)\n"
                  "Size:    10    Load: 0x1200    End: 0x1209    Exec: 0x1200\n\n"
                  "00    01 48 A1 0D 20 20 20 20 20 20 20 20 20 20 20 20   .Ha.            \n"
                  "10    20 20 0A 00 00 12 00 12 43 4F 4D 92 B9 7E 7F 41     ......COMe.~.A\n" +
                  zeroRows(2) + "\n");
    EXPECT_EQ(readBytes(file("GAME.MZF")), bytes);
}

TEST_F(TapestatTest, NamesEveryKindAndWrapsTheEndAddress) {
    struct Case {
        uint8_t attribute;
        uint16_t size, load;
        const char* fields;
    };
    const Case cases[] = {
        {0, 0, 0x1200, "    - Size:     0    Load: 0x1200    End: 0x11FF"},
        {5, 0x100, 0x1200,
         "RB  - (MZ-700 BASIC programm)\nSize:   256    Load: 0x1200    End: 0x12FF"},
        {5, 0x100, 0, "RB  - (MZ-800 BASIC programm)\nSize:   256    Load: 0x0000    End: 0x00FF"},
        {7, 0x1000, 0xF800, "SYS - Size:  4096    Load: 0xF800    End: 0x07FF"},
        {9, 65535, 0x0001, "??? - Size: 65535    Load: 0x0001    End: 0xFFFF"},
        {200, 1, 0xFFFF, "??? - Size:     1    Load: 0xFFFF    End: 0xFFFF"},
    };
    for (const Case& c : cases) {
        writeBytes(file("KIND.MZF"), mzfFile(c.attribute, c.size, c.load, 0x1011, 0));
        TapestatRun r = tapestat("KIND.MZF");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, Banner + "Filename: \"\"  : " + c.fields + "    Exec: 0x1011\n\n" +
                                fieldRows(c.attribute, c.size, c.load, 0x1011) + zeroRows(2) + "\n")
            << int(c.attribute);
    }
}

TEST_F(TapestatTest, AppendsMzfOnlyToANameWithoutAnyDot) {
    writeBytes(file("TEST.MZF"), mzfFile(1, 0, 0x1200, 0, 0));
    writeBytes(file("TEST"), mzfFile(2, 0, 0x1200, 0, 0));
    writeBytes(file("TEST.mzf"), mzfFile(3, 0, 0x1200, 0, 0));
    fs::create_directory(file("sub"));
    struct Case {
        const char* folder;
        const char* argument;
        const char* kind;
    };
    const Case cases[] = {
        {".", "TEST", "OBJ"}, {".", "TEST.mzf", "BSD"}, {"sub", "../TEST", "BTX"}};
    for (auto [folder, argument, kind] : cases) {
        TapestatRun r = tapestat(argument, "", folder);
        ASSERT_NE(r.output.find(kind), std::string::npos) << argument << r.output;
        EXPECT_EQ(r.exitCode, 0);
    }
    TapestatRun missing = tapestat("NOPE");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, Banner);
    EXPECT_EQ(missing.errors, "File NOPE.MZF open error!\n");
    fs::create_directory(file("FOLDER.MZF"));
    TapestatRun folder = tapestat("FOLDER");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.output, Banner);
    EXPECT_EQ(folder.errors, "File FOLDER.MZF open error!\n");
    TapestatRun none = run("");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.output, Banner);
    EXPECT_EQ(none.errors, "usage: Tapestat filename\n\nexample: Tapestat TEST.mzf\n\n");
}

TEST_F(TapestatTest, HelpAndVersionOptionsAndAFileNamedLikeOne) {
    TapestatRun help = tapestat("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind(Banner + "usage: Tapestat filename\nShows the header of an MZF", 0),
              0u)
        << help.output;
    EXPECT_NE(help.output.find("NAME.bak"), std::string::npos);
    TapestatRun version = tapestat("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Tapestat ver. 1.0\n");
    // Only the exact words are options: a file of that name is reached through its folder.
    writeBytes(file("--help"), mzfFile(1, 0, 0x1200, 0, 0));
    TapestatRun named = tapestat("./--help");
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(named.output.rfind(Banner + "Filename: ", 0), 0u) << named.output;
}

TEST_F(TapestatTest, CutsAFileToItsSizeAndKeepsTheOldOneAsBackup) {
    struct Case {
        uint16_t size;
        size_t dataBytes;
        const char* key;
        const char* removed;
    };
    const Case cases[] = {
        {10, 310, "a", "300"},
        {5000, 45000, "A", "40000"},
        {1000, 60000, "a", "49000"}, // only 50000 data bytes are read
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> old = mzfFile(1, c.size, 0x1200, 0x1200, c.dataBytes, 0x5A);
        for (size_t i = 128; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 13);
        writeBytes(file("TEST.MZF"), old);
        TapestatRun r = tapestat("TEST", c.key);
        EXPECT_EQ(r.exitCode, 0);
        std::string tail = Question + "ano\nZkraceno o " + c.removed + " bytu.\n";
        ASSERT_GE(r.output.size(), tail.size());
        EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
        EXPECT_EQ(readBytes(file("TEST.bak")), old);
        EXPECT_EQ(readBytes(file("TEST.MZF")),
                  std::vector<uint8_t>(old.begin(), old.begin() + 128 + c.size));
        EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"TEST.MZF", "TEST.bak"}));
        fs::remove(file("TEST.bak"));
    }
}

TEST_F(TapestatTest, KeepsTheBackupBesideTheFileWhateverTheFolderNames) {
    fs::create_directories(file("tapes.v2/work"));
    std::vector<uint8_t> old = mzfFile(1, 4, 0x1200, 0x1200, 20);
    writeBytes(file("tapes.v2/TEST"), old);
    writeBytes(file("tapes.v2/MY GAME.MZF"), old);
    EXPECT_EQ(tapestat("../TEST", "a", "tapes.v2/work").exitCode, 0);
    EXPECT_EQ(tapestat("tapes.v2/MY GAME.MZF", "a").exitCode, 0);
    EXPECT_EQ(folderEntries(file("tapes.v2")),
              (std::vector<std::string>{"MY GAME.MZF", "MY.bak", "TEST", "TEST.bak", "work"}));
    EXPECT_EQ(readBytes(file("tapes.v2/TEST.bak")), old);
    EXPECT_EQ(readBytes(file("tapes.v2/MY.bak")), old);
    EXPECT_EQ(readBytes(file("tapes.v2/TEST")).size(), 132u);
}

TEST_F(TapestatTest, AnyOtherAnswerAndAnExistingBackupChangeNothing) {
    std::vector<uint8_t> old = mzfFile(1, 10, 0x1200, 0x1200, 310);
    writeBytes(file("TEST.MZF"), old);
    for (const char* key : {"n", " ", ""}) {
        TapestatRun r = tapestat("TEST.MZF", key);
        EXPECT_EQ(r.exitCode, 0);
        std::string tail = zeroRows(7) + Question + "\n";
        EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << key;
        EXPECT_EQ(readBytes(file("TEST.MZF")), old);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"TEST.MZF"});
    }

    writeBytes(file("TEST.bak"), {1, 2, 3});
    TapestatRun r = tapestat("TEST.MZF", "a");
    EXPECT_EQ(r.exitCode, 1);
    std::string tail = Question + "ano\n";
    EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
    EXPECT_EQ(r.errors, "Backup TEST.bak already exists, file not cut!\n");
    EXPECT_EQ(readBytes(file("TEST.MZF")), old);
    EXPECT_EQ(readBytes(file("TEST.bak")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"TEST.MZF", "TEST.bak"}));
}

TEST_F(TapestatTest, AskNothingWhenTheFileIsNotLongerThanItsHeaderSays) {
    for (size_t dataBytes : {10, 5}) {
        writeBytes(file("TEST.MZF"), mzfFile(1, 10, 0x1200, 0x1200, dataBytes));
        TapestatRun r = tapestat("TEST.MZF", "a");
        EXPECT_EQ(r.exitCode, 0);
        std::string tail = zeroRows(7) + "\n";
        EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << dataBytes;
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"TEST.MZF"});
    }
}

TEST_F(TapestatTest, AFileShorterThanAHeaderShowsWhatItHasAndOffersNoCut) {
    std::vector<uint8_t> bytes = {0x01, 0x48, 0xA1, 0x0D, 0x20, 0x20, 0x20, 0x20, 0x20,
                                  0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x41, 0x42};
    writeBytes(file("SHORT.MZF"), bytes);
    TapestatRun r = tapestat("SHORT.MZF", "a");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output,
              Banner + "00    01 48 A1 0D 20 20 20 20 20 20 20 20 20 20 20 20   .Ha.            \n"
                       "10    41 42                                             AB\n"
                       "\n");
    EXPECT_EQ(r.errors, "Header incomplete: only 18 of 128 bytes!\n");
    writeBytes(file("EMPTY.MZF"), {});
    r = tapestat("EMPTY.MZF", "a");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, Banner + "\n");
    EXPECT_EQ(r.errors, "Header incomplete: only 0 of 128 bytes!\n");
    EXPECT_EQ(readBytes(file("SHORT.MZF")), bytes);
}

TEST_F(TapestatTest, SaysThatAnArgumentAfterTheFileIsNotUsed) {
    std::vector<uint8_t> old = mzfFile(1, 0, 0x1200, 0x1200, 0);
    writeBytes(file("TEST.MZF"), old);
    TapestatRun r = run("TEST.MZF extra 'two words'");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind(Banner + "Filename: ", 0), 0u) << r.output;
    EXPECT_EQ(r.errors, "Tapestat: the argument 'extra' is not used\n"
                        "Tapestat: the argument 'two words' is not used\n");
    EXPECT_EQ(readBytes(file("TEST.MZF")), old);
}

// Names as long as the file system takes: the cut's temporary file and its backup fit too.
TEST_F(TapestatTest, CutsAFileWhoseNameIsAsLongAsTheFileSystemTakes) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string(246, 'T') + ".mzf", std::string(246, 'T') + ".bak"},
        {std::string(252, 'T') + ".mz", std::string(251, 'T') + ".bak"},
    };
    for (const auto& [name, backup] : cases) {
        std::vector<uint8_t> old = mzfFile(1, 10, 0x1200, 0x1200, 30);
        writeBytes(file(name), old);
        TapestatRun r = tapestat(name, "a");
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        EXPECT_EQ(readBytes(file(name)).size(), 128u + 10u) << name.size();
        EXPECT_EQ(readBytes(file(backup)), old) << name.size();
        EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{backup, name}));
        fs::remove(file(name));
        fs::remove(file(backup));
    }
}

// A symbolic link stays a link: the file it names is cut, and its backup goes beside that file.
TEST_F(TapestatTest, CutsTheFileALinkNamesAndKeepsTheLink) {
    fs::create_directory(file("store"));
    std::vector<uint8_t> old = mzfFile(1, 10, 0x1200, 0x1200, 30);
    writeBytes(file("store/real.mzf"), old);
    fs::create_symlink("store/real.mzf", file("TEST.MZF"));
    TapestatRun r = tapestat("TEST.MZF", "a");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(fs::is_symlink(file("TEST.MZF")));
    EXPECT_EQ(fs::read_symlink(file("TEST.MZF")), "store/real.mzf");
    EXPECT_EQ(readBytes(file("store/real.mzf")).size(), 128u + 10u);
    EXPECT_EQ(readBytes(file("store/real.bak")), old);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"TEST.MZF", "store"}));
    EXPECT_EQ(folderEntries(file("store")), (std::vector<std::string>{"real.bak", "real.mzf"}));

    // The backup's name taken beside the file: nothing changes, and the message names it.
    writeBytes(file("store/real.mzf"), old);
    r = tapestat("TEST.MZF", "a");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, "Backup store/real.bak already exists, file not cut!\n");
    EXPECT_EQ(readBytes(file("store/real.mzf")), old);
    EXPECT_TRUE(fs::is_symlink(file("TEST.MZF")));
}

// Bytes that a terminal takes as commands, in a tape's name and in a file's name: the clear
// screen (ESC [2J), the window title (ESC ]0;...BEL) and the one-byte CSI 0x9B. They are shown
// as \xNN on both streams, and nothing outside printable ASCII but the line ends is written.
TEST_F(TapestatTest, ShowsNoByteThatATerminalTakesAsACommand) {
    const std::string hostile = "\x1B[2J\x1B]0;title\x07\x9B";
    std::vector<uint8_t> tape = mzfFile(1, 10, 0x1200, 0x1200, 30);
    std::copy(hostile.begin(), hostile.end(), tape.begin() + 1);
    tape[1 + hostile.size()] = 0xB9; // shown by the Sharp table as 0x8E, a C1 code
    tape[2 + hostile.size()] = 0x0D;
    writeBytes(file(hostile + ".mzf"), tape);
    writeBytes(file(hostile + ".bak"), {7});
    TapestatRun r = tapestat(hostile + ".mzf", "a");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Filename: \"\\x1B[2J\\x1B]0;title\\x07x\\x8E\"  : OBJ"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.errors,
              "Backup \\x1B[2J\\x1B]0;title\\x07\\x9B.bak already exists, file not cut!\n");
    TapestatRun missing = run(quoted(hostile) + " " + quoted(hostile + "\x9B"));
    EXPECT_EQ(missing.errors,
              "Tapestat: the argument '\\x1B[2J\\x1B]0;title\\x07\\x9B\\x9B' is not used\n"
              "File \\x1B[2J\\x1B]0;title\\x07\\x9B.MZF open error!\n");
    for (const std::string& text : {r.output, r.errors, missing.output, missing.errors})
        for (char c : text)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(c) << " in " << text;
    EXPECT_EQ(readBytes(file(hostile + ".mzf")), tape);
}

// Reads what the terminal shows until text appears, the program closes it, or ten seconds pass.
std::string readTerminalUntil(int terminal, const std::string& text) {
    std::string shown;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[512];
        ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) break; // the program has ended
        shown.append(buffer, static_cast<size_t>(got));
    }
    return shown;
}

// On a terminal the answer is one key press, taken without Enter and not echoed: the line after
// the question is "ano" alone.
TEST_F(TapestatTest, OnATerminalTakesOneKeyWithoutEcho) {
    std::vector<uint8_t> old = mzfFile(1, 10, 0x1200, 0x1200, 310);
    writeBytes(file("TEST.MZF"), old);
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.path().c_str()) == 0)
            execl(TAPESTAT_PATH, TAPESTAT_PATH, "TEST.MZF", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown = readTerminalUntil(terminal, Question);
    EXPECT_NE(shown.find(Question), std::string::npos) << shown;
    ASSERT_EQ(write(terminal, "a", 1), 1);
    shown = readTerminalUntil(terminal, "bytu.");
    // The terminal stays open until the tool has ended: closing it would hang it up.
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "Tapestat did not end";
            break;
        }
        readTerminalUntil(terminal, "\n");
    }
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(shown.rfind("ano\r\nZkraceno o 300 bytu.", 0), 0u) << shown;
    EXPECT_EQ(readBytes(file("TEST.MZF")).size(), 128u + 10u);
}

} // namespace
