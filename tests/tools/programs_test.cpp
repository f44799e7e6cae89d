#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tool_process.h"

namespace {

using tavelin::tools::folderEntries;
using tavelin::tools::ProcessResult;
using tavelin::tools::readBytes;
using tavelin::tools::runCommand;
using tavelin::tools::ScratchDirectory;
using tavelin::tools::writeBytes;

TEST(Tapestat, WithoutArgumentPrintsBannerAndUsageAndExitsWithOne) {
    ProcessResult r = runCommand(TAPESTAT_PATH " 2>&1"); // the usage goes to the error stream
    EXPECT_EQ(r.exitCode, 1);
    const std::string banner = "\nTapestat ver. 1.0    ";
    EXPECT_EQ(r.output.substr(0, banner.size()), banner);
    const std::string usage = "\n\nusage: Tapestat filename\n\nexample: Tapestat TEST.mzf\n\n";
    ASSERT_GE(r.output.size(), usage.size());
    EXPECT_EQ(r.output.substr(r.output.size() - usage.size()), usage);
}

TEST(TavelinHeadless, RunsForTheRequestedEmulatedTimeAndExitsWithZero) {
    ProcessResult r = runCommand(std::string(HEADLESS_PATH) + " --run-ms 200 --speed-report");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("emulated 0.200 s"), std::string::npos) << r.output;
}

TEST(TavelinHeadless, VersionAndHelp) {
    ProcessResult version = runCommand(std::string(HEADLESS_PATH) + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Tavelin-headless " TAVELIN_VERSION "\n");
    ProcessResult help = runCommand(std::string(HEADLESS_PATH) + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("  --version        the version\n"), std::string::npos);
}

TEST(TavelinHeadless, RejectsBadOptionsWithAMessage) {
    const char* bad[] = {" --bogus", " --run-ms", " --run-ms ten", " --run-ms -5"};
    for (const char* options : bad) {
        ProcessResult r = runCommand(std::string(HEADLESS_PATH) + options + " 2>&1");
        EXPECT_EQ(r.exitCode, 2) << options;
        EXPECT_NE(r.output.find("Tavelin-headless:"), std::string::npos) << options;
    }
}

using Bytes = std::vector<uint8_t>;

// A working directory for Tavelin-headless whose rom folder holds one of our assembled programs
// as the monitor ROM, a blank upper ROM and font, and a floppy image of a known pattern.
class DiskImageRun : public ::testing::Test {
protected:
    static constexpr size_t FloppySize = 327'680;
    static constexpr size_t Track3Side0 = 3 * 2 * 16 * 256;

    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        std::filesystem::create_directory(rom());
        writeBytes(rom() / "9Z_504M.rom", Bytes(8192, 0));
        writeBytes(rom() / "CGROM.fon", Bytes(4096, 0));
        original.resize(FloppySize);
        for (size_t i = 0; i < FloppySize; ++i) original[i] = static_cast<uint8_t>(i % 251);
        writeBytes(floppy(), original);
    }

    std::filesystem::path rom() const { return scratch.path() / "rom"; }
    std::filesystem::path floppy() const { return rom() / "FDisk.bin"; }

    // Runs the program as the monitor ROM for 400 ms of emulated time; shell is put in front of
    // the program's command line.
    int runProgram(const std::string& name, const std::string& shell = "") {
        Bytes monitor = readBytes(std::string(TAVELIN_PROGRAMS_DIR) + "/" + name + ".bin");
        EXPECT_FALSE(monitor.empty()) << name << ".bin was not assembled";
        monitor.resize(4096, 0);
        writeBytes(rom() / "MZ700a.rom", monitor);
        return runCommand(shell + "cd '" + scratch.path().string() +
                          "' && exec " HEADLESS_PATH " --run-ms 400")
            .exitCode;
    }

    // The floppy after the format program: track 3 of side 0 formatted (E5h, stored as its
    // complement 1Ah) and the bytes 0 to 255 in its sector 2; the rest as it was.
    Bytes formatted() const {
        Bytes image = original;
        for (size_t i = 0; i < 16 * 256; ++i) image[Track3Side0 + i] = 0x1A;
        for (size_t i = 0; i < 256; ++i) image[Track3Side0 + 256 + i] = static_cast<uint8_t>(i);
        return image;
    }

    std::vector<std::string> romFiles() const { return folderEntries(rom()); }

    ScratchDirectory scratch;
    Bytes original;
};

Bytes counting() {
    Bytes bytes(256);
    for (size_t i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

TEST_F(DiskImageRun, AFormattedAndWrittenSectorIsReadBackAndWrittenToTheImageAtExit) {
    ASSERT_EQ(runProgram("floppy_format"), 0);
    EXPECT_EQ(readBytes(rom() / "PRNfile.bin"), counting()); // what the program read back
    EXPECT_EQ(readBytes(floppy()), formatted());
    // The RAM disk and the quick disk were not changed: no image of them is written, and no
    // temporary file is left.
    EXPECT_EQ(romFiles(), (std::vector<std::string>{"9Z_504M.rom", "CGROM.fon", "FDisk.bin",
                                                    "MZ700a.rom", "PRNfile.bin"}));

    // The next run reads the image back from the file, and leaves it untouched.
    struct stat before;
    ASSERT_EQ(stat(floppy().c_str(), &before), 0);
    ASSERT_EQ(runProgram("floppy_read"), 0);
    Bytes printed = readBytes(rom() / "PRNfile.bin");
    Bytes expected = counting();
    expected.insert(expected.end(), 256, 0x1A);
    Bytes sector2 = counting();
    expected.insert(expected.end(), sector2.begin(), sector2.end());
    EXPECT_EQ(printed, expected);
    struct stat after;
    ASSERT_EQ(stat(floppy().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // not replaced
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readBytes(floppy()), formatted());
}

TEST_F(DiskImageRun, TheTemporaryFilesOfACrashedRunAreRemovedAtStartUp) {
    // What a run killed during its write-back leaves beside each image, named for a process
    // that no longer runs (beyond the largest process id), goes at the next start; a temporary
    // file of a process that still runs, and files that only look alike, stay.
    const std::string gone = "2147483646";
    const std::string running = std::to_string(getpid());
    for (const char* image : {"FDisk.bin", "RDisk.bin", "QDisk.bin"})
        writeBytes(rom() / (std::string(image) + "." + gone + "-0.tmp"), Bytes(100, 1));
    writeBytes(rom() / ("FDisk.bin." + running + "-0.tmp"), Bytes(100, 2));
    writeBytes(rom() / ("FDisk.bin." + gone + "-0.tmp.keep"), Bytes(100, 3));
    writeBytes(rom() / ("CGROM.fon." + gone + "-0.tmp"), Bytes(100, 4));
    ASSERT_EQ(runProgram("floppy_read"), 0);
    std::vector<std::string> kept = {"9Z_504M.rom",
                                     "CGROM.fon",
                                     "CGROM.fon." + gone + "-0.tmp",
                                     "FDisk.bin",
                                     "FDisk.bin." + gone + "-0.tmp.keep",
                                     "FDisk.bin." + running + "-0.tmp",
                                     "MZ700a.rom",
                                     "PRNfile.bin"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(romFiles(), kept);
}

TEST_F(DiskImageRun, AWriteBackThatFailsHalfWayLeavesTheOldImage) {
    // A file size limit of 100 blocks stands for a full disk; it holds for root as well. With
    // the signal ignored the write fails with an error instead of ending the process.
    // The run tells that the image was not written back.
    ASSERT_EQ(runProgram("floppy_format", "trap '' XFSZ; ulimit -f 100; "), 1);
    EXPECT_EQ(readBytes(rom() / "PRNfile.bin"), counting()); // the run itself went as before
    EXPECT_EQ(readBytes(floppy()), original);
    EXPECT_EQ(romFiles(), (std::vector<std::string>{"9Z_504M.rom", "CGROM.fon", "FDisk.bin",
                                                    "MZ700a.rom", "PRNfile.bin"}));
}

TEST_F(DiskImageRun, TheRamDiskAndTheQuickDiskAreWrittenBackWhenChanged) {
    Bytes ramDisk(200'000);
    for (size_t i = 0; i < ramDisk.size(); ++i) ramDisk[i] = static_cast<uint8_t>(i % 253);
    writeBytes(rom() / "RDisk.bin", ramDisk);
    ASSERT_EQ(runProgram("disk_images"), 0);
    // 200,000 bytes are four banks: bank 3 was reachable, and all four are written back.
    Bytes expected = ramDisk;
    expected.resize(262'144, 0xFF);
    expected[262'143] = 0x42;
    EXPECT_EQ(readBytes(rom() / "RDisk.bin"), expected);
    // No quick disk file: a blank disk, with the byte and its trailer written.
    Bytes quickDisk(61'455, 0xFF);
    quickDisk[0] = 0x55;
    quickDisk[1] = quickDisk[2] = quickDisk[3] = 0x00;
    EXPECT_EQ(readBytes(rom() / "QDisk.bin"), quickDisk);
    EXPECT_EQ(readBytes(floppy()), original);
}

// The documented-flags exerciser as the machine's ROM images (tests/programs/zexdoc_boot.asm):
// the machine boots through its reset, copies the exerciser into RAM and runs it, printing its
// text to the printer file. Its first test ends after 2.26 G T-states, about 611 emulated
// seconds; by 640 the second has printed its name.
TEST(TavelinHeadless, RunsTheExerciserFromItsRomsAndPrintsItsFirstResult) {
    ScratchDirectory scratch;
    const std::filesystem::path& directory = scratch.path();
    ASSERT_FALSE(directory.empty());
    std::filesystem::copy(ZEXDOC_ROM_FOLDER, directory / "rom");

    ProcessResult r =
        runCommand("cd '" + directory.string() + "' && " HEADLESS_PATH " --run-ms 640000");
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream file(directory / "rom" / "PRNfile.bin", std::ios::binary);
    std::string printed{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(printed, "Z80 instruction exerciser\n\r"
                       "<adc,sbc> hl,<bc,de,hl,sp>....  OK\n\r"
                       "add hl,<bc,de,hl,sp>..........");
}

#ifdef DESKTOP_PATH
TEST(Tavelin, WithoutADisplaySaysSoAndExitsWithTwo) {
    ProcessResult r =
        runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " DESKTOP_PATH " 2>&1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no display is available"), std::string::npos) << r.output;
}

// Both words are answered before the window opens, so they need no display.
TEST(Tavelin, HelpAndVersionNeedNoDisplay) {
    const char* noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " DESKTOP_PATH;
    ProcessResult version = runCommand(std::string(noDisplay) + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Tavelin " TAVELIN_VERSION "\n");
    ProcessResult help = runCommand(std::string(noDisplay) + " -s20 --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: Tavelin [-sN] [-7]\n", 0), 0u) << help.output;
}
#endif

} // namespace
