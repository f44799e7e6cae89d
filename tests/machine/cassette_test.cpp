#include "bus_fixture.h"
#include "cpu/flags.h"
#include "machine/machine_reset.h"
#include "storage/cassette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavelin;

namespace {

// An MZF image: a header with the given fields, then the data bytes.
std::vector<uint8_t> mzfImage(uint8_t attribute, uint16_t size, uint16_t load, uint16_t exec,
                              const std::vector<uint8_t>& data) {
    std::vector<uint8_t> image(128, 0x00);
    image[0] = attribute;
    const char name[] = "GAME\r";
    std::memcpy(&image[1], name, sizeof name - 1);
    auto word = [&image](size_t offset, uint16_t value) {
        image[offset] = static_cast<uint8_t>(value);
        image[offset + 1] = static_cast<uint8_t>(value >> 8);
    };
    word(18, size);
    word(20, load);
    word(22, exec);
    for (size_t i = 24; i < 128; ++i) image[i] = static_cast<uint8_t>(0xC0 + i);
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

size_t entriesIn(const std::filesystem::path& folder) {
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    return entries;
}

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

// The patched monitor on the real processor: a CALL of a tape routine's entry runs its trap and
// the RET behind it.
class CassetteTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        writeAllRoms();
        machineReset(bus());
    }

    // Calls the routine at entry from 0x3000 as the monitor's callers do; true when it returned
    // with the carry flag clear, that is, success. The other flags stay as they were.
    bool callRoutine(uint16_t entry) {
        const uint8_t call[] = {0xCD, static_cast<uint8_t>(entry),
                                static_cast<uint8_t>(entry >> 8)};
        std::memcpy(&memory.MainRam[0x3000], call, sizeof call);
        cpu.PC = 0x3000;
        cpu.SP = 0x8000;
        constexpr uint8_t FlagsBefore = 0xD7; // S, Z, H, P/V, N and C set, 5 and 3 clear
        cpu.F = FlagsBefore;
        for (int step = 0; step < 10 && cpu.PC != 0x3003; ++step) cpuStep();
        EXPECT_EQ(cpu.PC, 0x3003);
        EXPECT_EQ(cpu.F & ~FlagC, FlagsBefore & ~FlagC);
        return !(cpu.F & FlagC);
    }

    std::filesystem::path tape(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::path path = directory / name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::vector<uint8_t> mainRam(size_t address, size_t size) {
        return {memory.MainRam + address, memory.MainRam + address + size};
    }

    void expectFileError(const std::filesystem::path& file) {
        ASSERT_EQ(host.warnings().size(), 1u);
        EXPECT_EQ(host.warnings()[0].caption, "Chyba!");
        EXPECT_EQ(host.warnings()[0].text, "Chyba při práci se souborem!");
        EXPECT_EQ(host.warnings()[0].beep, BeepKind::Information);
        EXPECT_EQ(host.warnings()[0].file, file.string()); // the box concerns the tape file
    }
};

TEST_F(CassetteTest, EveryResetPatchesTheMonitorWhileTheSettingIsOn) {
    const std::pair<uint16_t, uint8_t> entries[] = {
        {0x0436, 0xFC}, {0x0475, 0xFD}, {0x04D8, 0xFA}, {0x04F8, 0xFB}};
    for (bool patch : {true, false, true}) {
        m.settings.cmtPatch = patch;
        machineReset(bus());
        for (auto [address, trap] : entries) {
            for (uint16_t i = 0; i < 3; ++i) {
                uint8_t expected = patch ? (i == 0   ? 0xED
                                            : i == 1 ? trap
                                                     : 0xC9)
                                         : romByte(MonitorSeed, address + i);
                EXPECT_EQ(memRead(static_cast<uint16_t>(address + i)), expected)
                    << patch << " " << address + i;
            }
        }
        EXPECT_EQ(memRead(0x0435), romByte(MonitorSeed, 0x0435));
        EXPECT_EQ(memRead(0x04FB), romByte(MonitorSeed, 0x04FB));
    }
    for (size_t i = 0; i < sizeof memory.UpperRom; ++i)
        ASSERT_EQ(memory.UpperRom[i], romByte(UpperSeed, i)) << i;
}

TEST_F(CassetteTest, LoadsTheHeaderAndTheDataStraightIntoMainRam) {
    std::vector<uint8_t> data = pattern(0x100, 0x11);
    std::vector<uint8_t> image = mzfImage(0x01, 0x0100, 0xD000, 0xD012, data);
    std::vector<uint8_t> surplus = pattern(40, 0x99); // beyond the block: never read
    image.insert(image.end(), surplus.begin(), surplus.end());
    std::filesystem::path path = tape("game.mzf", image);
    host.answerFileDialog(path.string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));
    EXPECT_EQ(mainRam(0x10F0, 128), std::vector<uint8_t>(image.begin(), image.begin() + 128));

    // After the reset D000 shows the text screen: the block still lands in the main RAM.
    ASSERT_EQ(m.pages[0xD].kind, PageKind::Mapped);
    uint8_t before = memory.MainRam[0xD100];
    ASSERT_TRUE(callRoutine(ReadDataEntry));
    EXPECT_EQ(mainRam(0xD000, 0x100), data);
    EXPECT_EQ(memory.MainRam[0xD100], before);
    EXPECT_EQ(std::vector<uint8_t>(memory.TextVram, memory.TextVram + 4096),
              std::vector<uint8_t>(4096, 0));
    EXPECT_TRUE(host.warnings().empty());

    // Every data read starts at offset 128 again.
    std::memset(&memory.MainRam[0xD000], 0, 0x100);
    ASSERT_TRUE(callRoutine(ReadDataEntry));
    EXPECT_EQ(mainRam(0xD000, 0x100), data);

    // The block's size and address are read through the memory map: after IN E0 the character
    // ROM shows at 1000-1FFF, and its bytes at 1102-1105 describe the block.
    const uint8_t described[] = {0x08, 0x00, 0x00, 0x40}; // 8 bytes at 0x4000
    std::memcpy(&memory.CgRom[0x102], described, sizeof described);
    in(0xE0);
    ASSERT_TRUE(callRoutine(ReadDataEntry));
    EXPECT_EQ(mainRam(0x4000, 9),
              (std::vector<uint8_t>{0x11, 0x18, 0x1F, 0x26, 0x2D, 0x34, 0x3B, 0x42, 0x00}));
    in(0xE1);

    // The dialog, and the second one proposing the file chosen in the first.
    host.answerFileDialog(path.string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));
    const auto& requests = host.fileDialogRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, FileDialogKind::Open);
    EXPECT_EQ(requests[0].title, "Načtení CMT souboru");
    ASSERT_EQ(requests[0].filters.size(), 2u);
    EXPECT_EQ(requests[0].filters[0].description, "soubory z kazety (*.MZF)");
    EXPECT_EQ(requests[0].filters[0].pattern, "*.mzf");
    EXPECT_EQ(requests[0].filters[1].description, "všechny soubory (*.*)");
    EXPECT_EQ(requests[0].filters[1].pattern, "*.*");
    EXPECT_EQ(requests[0].defaultExtension, "mzf");
    EXPECT_EQ(requests[0].initialPath, "");
    EXPECT_EQ(requests[1].initialPath, path.string());
}

// A file dropped onto the window is what the next dialog proposes, open or save; the dialog still
// opens, and the one after proposes the current tape file again, chosen or cancelled.
TEST_F(CassetteTest, ADroppedFileIsProposedByTheNextDialogOnly) {
    std::filesystem::path first =
        tape("first.mzf", mzfImage(0x01, 4, 0x4000, 0x4000, pattern(4, 1)));
    std::filesystem::path dropped =
        tape("dropped.mzf", mzfImage(0x01, 4, 0x5000, 0x5000, pattern(4, 9)));
    host.answerFileDialog(first.string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));

    t.links.tape.droppedFileName = dropped.string();
    host.answerFileDialog(std::nullopt);
    EXPECT_FALSE(callRoutine(ReadHeaderEntry));
    EXPECT_EQ(t.links.tape.tapeFileName, first.string());
    host.answerFileDialog(std::nullopt);
    EXPECT_FALSE(callRoutine(WriteHeaderEntry));

    t.links.tape.droppedFileName = dropped.string();
    host.answerFileDialog(std::nullopt);
    EXPECT_FALSE(callRoutine(WriteHeaderEntry));
    t.links.tape.droppedFileName = dropped.string();
    host.answerFileDialog(dropped.string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));
    ASSERT_TRUE(callRoutine(ReadDataEntry));
    EXPECT_EQ(mainRam(0x5000, 4), pattern(4, 9));

    const auto& requests = host.fileDialogRequests();
    ASSERT_EQ(requests.size(), 5u);
    const std::string proposed[] = {"", dropped.string(), first.string(), dropped.string(),
                                    dropped.string()};
    const FileDialogKind kinds[] = {FileDialogKind::Open, FileDialogKind::Open,
                                    FileDialogKind::Save, FileDialogKind::Save,
                                    FileDialogKind::Open};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].initialPath, proposed[i]) << "dialog " << i;
        EXPECT_EQ(requests[i].kind, kinds[i]) << "dialog " << i;
    }
    EXPECT_TRUE(t.links.tape.droppedFileName.empty());
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(CassetteTest, AShortFileFailsWithTheMessageAndKeepsWhatWasRead) {
    // 128 + 10 bytes, the header says 20: the header read succeeds, the data read fails.
    std::vector<uint8_t> data = pattern(10, 0x21);
    std::filesystem::path shortFile = tape("short.mzf", mzfImage(0x01, 20, 0x4000, 0x4000, data));
    host.answerFileDialog(shortFile.string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));
    EXPECT_TRUE(host.warnings().empty());
    EXPECT_FALSE(callRoutine(ReadDataEntry));
    expectFileError(shortFile);
    EXPECT_EQ(mainRam(0x4000, 10), data);
    EXPECT_EQ(mainRam(0x400A, 10), std::vector<uint8_t>(10, 0));

    // A file shorter than the header: the bytes it has stay in the buffer.
    std::vector<uint8_t> stub = pattern(50, 0x31);
    std::memset(&memory.MainRam[0x10F0], 0xEE, 128);
    host.answerFileDialog(tape("stub.mzf", stub).string());
    EXPECT_FALSE(callRoutine(ReadHeaderEntry));
    EXPECT_EQ(host.warnings().size(), 2u);
    EXPECT_EQ(mainRam(0x10F0, 50), stub);
    EXPECT_EQ(mainRam(0x10F0 + 50, 78), std::vector<uint8_t>(78, 0xEE));
}

TEST_F(CassetteTest, CancelSetsCarryWithoutAMessageAndKeepsEverything) {
    std::filesystem::path path = tape("game.mzf", mzfImage(0x01, 4, 0x4000, 0x4000, pattern(4, 1)));
    host.answerFileDialog(path.string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));
    std::vector<uint8_t> header = mainRam(0x10F0, 128);
    std::memset(&memory.MainRam[0x10F0], 0x5A, 128);

    host.answerFileDialog(std::nullopt);
    EXPECT_FALSE(callRoutine(ReadHeaderEntry));
    host.answerFileDialog(std::nullopt);
    EXPECT_FALSE(callRoutine(WriteHeaderEntry));
    EXPECT_TRUE(host.warnings().empty());
    EXPECT_EQ(host.beepCount(), 0);
    EXPECT_EQ(mainRam(0x10F0, 128), std::vector<uint8_t>(128, 0x5A));
    EXPECT_EQ(t.links.tape.tapeFileName, path.string());
    std::vector<uint8_t> file = readFile(path);
    ASSERT_EQ(file.size(), 132u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 128), header);
}

TEST_F(CassetteTest, FilesThatCannotBeOpenedOrWrittenGiveTheMessage) {
    // No file chosen yet: the data operations have nothing to open.
    EXPECT_FALSE(callRoutine(ReadDataEntry));
    EXPECT_FALSE(callRoutine(WriteDataEntry));
    EXPECT_EQ(host.warnings().size(), 2u);

    host.answerFileDialog((directory / "missing.mzf").string());
    EXPECT_FALSE(callRoutine(ReadHeaderEntry));
    EXPECT_EQ(host.warnings().size(), 3u);

    // A folder in the chosen file's place: the save fails and leaves nothing behind.
    std::filesystem::create_directory(directory / "folder.mzf");
    host.answerFileDialog((directory / "folder.mzf").string());
    EXPECT_FALSE(callRoutine(WriteHeaderEntry));
    EXPECT_FALSE(callRoutine(WriteDataEntry));
    host.answerFileDialog((directory / "nowhere" / "game.mzf").string());
    EXPECT_FALSE(callRoutine(WriteHeaderEntry));
    EXPECT_EQ(host.warnings().size(), 6u);
    EXPECT_TRUE(std::filesystem::is_directory(directory / "folder.mzf"));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2u); // the rom folder and folder.mzf
}

TEST_F(CassetteTest, AFifoOrAFolderIsNoTapeAndNeverWaitedOn) {
    // A FIFO, also behind a link, and a folder: no load reads them, no save replaces them.
    std::filesystem::path fifo = directory / "fifo.mzf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink(fifo, directory / "link.mzf");
    std::filesystem::create_directory(directory / "folder.mzf");
    size_t warnings = 0;
    for (const char* name : {"fifo.mzf", "link.mzf", "folder.mzf"}) {
        std::string path = (directory / name).string();
        host.answerFileDialog(path);
        EXPECT_FALSE(callRoutine(ReadHeaderEntry)) << name;
        EXPECT_FALSE(callRoutine(ReadDataEntry)) << name;
        host.answerFileDialog(path);
        EXPECT_FALSE(callRoutine(WriteHeaderEntry)) << name;
        EXPECT_FALSE(callRoutine(WriteDataEntry)) << name;
        EXPECT_EQ(host.warnings().size(), warnings += 4) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "link.mzf"));
    EXPECT_TRUE(std::filesystem::is_directory(directory / "folder.mzf"));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 4u); // the rom folder and the three, no temporary file
}

TEST_F(CassetteTest, SavesAHeaderAndTwoBlocksStraightFromMainRam) {
    // An earlier file of the same name is replaced.
    tape("TEST.mzf", pattern(1000, 0x77));
    std::vector<uint8_t> header = mzfImage(0x01, 0x30, 0x2000, 0x2000, {});
    std::memcpy(&memory.MainRam[0x10F0], header.data(), 128);
    std::vector<uint8_t> first = pattern(0x30, 0x41);
    std::vector<uint8_t> second = pattern(0x10, 0x51);
    std::memcpy(&memory.MainRam[0x2000], first.data(), first.size());
    std::memcpy(&memory.MainRam[0xD000], second.data(), second.size());

    // A name typed without an extension gets the dialog's default one.
    host.answerFileDialog((directory / "TEST").string());
    ASSERT_TRUE(callRoutine(WriteHeaderEntry));
    // Until its data block is on the disk, the old file stays as it was.
    EXPECT_EQ(readFile(directory / "TEST.mzf"), pattern(1000, 0x77));
    ASSERT_TRUE(callRoutine(WriteDataEntry));
    // The second block lies under the text screen, which D000 shows in MZ-700 mode.
    ASSERT_EQ(m.pages[0xD].kind, PageKind::Mapped);
    memory.MainRam[0x1102] = 0x10;
    memory.MainRam[0x1105] = 0xD0;
    ASSERT_TRUE(callRoutine(WriteDataEntry));
    EXPECT_TRUE(host.warnings().empty());

    std::vector<uint8_t> expected = header;
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(readFile(directory / "TEST.mzf"), expected);
    EXPECT_FALSE(std::filesystem::exists(directory / "TEST"));
    EXPECT_EQ(entriesIn(directory), 2u); // the rom folder and the tape, no temporary file
    EXPECT_TRUE(t.links.tape.unsavedTapes.empty());

    const auto& request = host.fileDialogRequests().at(0);
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.title, "Uložení CMT souboru");
    EXPECT_EQ(request.defaultExtension, "mzf");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].pattern, "*.mzf");
    EXPECT_EQ(request.filters[1].pattern, "*.*");
}

TEST_F(CassetteTest, ABlockThatDoesNotFitLeavesTheTapeAsItWas) {
    // The disk is full after 1100 bytes (a file size limit, which holds for root too): the block
    // of 0x100 bytes after a tape of 1000 fails with the message, and the tape keeps its bytes.
    std::vector<uint8_t> old = pattern(1000, 0x33);
    host.answerFileDialog(tape("full.mzf", old).string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry)); // chooses the file
    memory.MainRam[0x1102] = 0x00;             // 0x100 bytes from 0x4000
    memory.MainRam[0x1103] = 0x01;
    memory.MainRam[0x1104] = 0x00;
    memory.MainRam[0x1105] = 0x40;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1100, 1100};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool failed = !callRoutine(WriteDataEntry) && host.warnings().size() == 1;
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the message";
    EXPECT_EQ(readFile(directory / "full.mzf"), old);
    // Without the limit the block is appended in place.
    ASSERT_TRUE(callRoutine(WriteDataEntry));
    std::vector<uint8_t> expected = old;
    std::vector<uint8_t> block = mainRam(0x4000, 0x100);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(readFile(directory / "full.mzf"), expected);
}

// A save that does not complete leaves the old tape exactly as it was, says so in the box, and
// is remembered for the exit code: its data block does not fit on the disk (a file size limit,
// which holds for root too), or its data never comes before another header or the end of the run.
TEST_F(CassetteTest, ASaveThatDoesNotCompleteLeavesTheOldTape) {
    enum class Ending { DataDoesNotFit, AnotherHeader, EndOfRun };
    const std::pair<const char*, Ending> cases[] = {{"data does not fit", Ending::DataDoesNotFit},
                                                    {"another header", Ending::AnotherHeader},
                                                    {"end of the run", Ending::EndOfRun}};
    for (auto [name, ending] : cases) {
        std::vector<uint8_t> old = pattern(1000, 0x33);
        std::filesystem::path path = tape("old.mzf", old);
        t.links.tape = TapeDeck{};
        std::memcpy(&memory.MainRam[0x10F0], mzfImage(0x01, 0x400, 0x4000, 0x4000, {}).data(), 128);
        host.answerFileDialog(path.string());
        ASSERT_TRUE(callRoutine(WriteHeaderEntry)) << name;
        if (ending == Ending::DataDoesNotFit) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{500, 500};
                setrlimit(RLIMIT_FSIZE, &limit);
                bool failed = !callRoutine(WriteDataEntry) && host.warnings().size() == 1 &&
                              host.warnings()[0].text == TapeNotSavedText &&
                              t.links.tape.unsavedTapes.size() == 1;
                _exit(failed ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << name << ": the write did not fail with the message";
        } else if (ending == Ending::AnotherHeader) {
            host.answerFileDialog((directory / "other.mzf").string());
            ASSERT_TRUE(callRoutine(WriteHeaderEntry)) << name;
            ASSERT_TRUE(callRoutine(WriteDataEntry)) << name;
            EXPECT_EQ(t.links.tape.unsavedTapes, std::vector<std::string>{path.string()}) << name;
            std::filesystem::remove(directory / "other.mzf");
        } else {
            cmtEndRecording(t.links.tape);
            EXPECT_EQ(t.links.tape.unsavedTapes, std::vector<std::string>{path.string()}) << name;
        }
        EXPECT_EQ(readFile(path), old) << name;
        EXPECT_EQ(entriesIn(directory), 2u)
            << name << ": the rom folder and the tape, nothing else";
    }
}

TEST_F(CassetteTest, ABlockPastTheEndOfMemoryContinuesAtZero) {
    std::vector<uint8_t> data = pattern(0x100, 0x61);
    host.answerFileDialog(tape("wrap.mzf", mzfImage(0x01, 0x100, 0xFF80, 0xFF80, data)).string());
    ASSERT_TRUE(callRoutine(ReadHeaderEntry));
    MemoryImages before = memory;
    ASSERT_TRUE(callRoutine(ReadDataEntry));
    EXPECT_EQ(mainRam(0xFF80, 0x80), std::vector<uint8_t>(data.begin(), data.begin() + 0x80));
    EXPECT_EQ(mainRam(0x0000, 0x80), std::vector<uint8_t>(data.begin() + 0x80, data.end()));
    EXPECT_EQ(memory.MainRam[0x0080], before.MainRam[0x0080]);
    // Nothing outside the main RAM changed.
    EXPECT_EQ(std::memcmp(memory.MonitorRom, before.MonitorRom, sizeof before.MonitorRom), 0);
    EXPECT_EQ(std::memcmp(memory.CgRom, before.CgRom, sizeof before.CgRom), 0);
    size_t after = MainRamOffset + sizeof memory.MainRam;
    EXPECT_EQ(std::memcmp(memory.bytes() + after, before.bytes() + after, sizeof memory - after),
              0);

    // A save of the same block writes the same bytes in the same order.
    host.answerFileDialog((directory / "again.mzf").string());
    ASSERT_TRUE(callRoutine(WriteHeaderEntry));
    ASSERT_TRUE(callRoutine(WriteDataEntry));
    EXPECT_EQ(readFile(directory / "again.mzf"), readFile(directory / "wrap.mzf"));
    EXPECT_TRUE(host.warnings().empty());
}

} // namespace
