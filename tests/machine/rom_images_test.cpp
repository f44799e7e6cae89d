#include "bus_fixture.h"
#include "cpu/signals.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_links.h"
#include "machine/machine_reset.h"
#include "machine/memory.h"
#include "machine/rom_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace tavelin;

namespace {

using RomImagesTest = BusTest;

TEST_F(RomImagesTest, ImagePathIsTheRomFolderUnderTheStartUpDirectory) {
    EXPECT_EQ(t.links.imagePath("CGROM.fon"), directory / "rom" / "CGROM.fon");
    EXPECT_EQ(t.links.imagePath("PRNfile.bin").parent_path().filename(), "rom");
}

struct MissingCase {
    std::vector<std::string> missing;
    bool mz700Mode;
    int warnings; // per reset
};

class MissingRomTest : public BusTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingRomTest, EachMissingFileGivesOneWarningAtEveryReset) {
    writeAllRoms();
    for (const std::string& name : GetParam().missing) std::filesystem::remove(romFolder() / name);
    m.settings.mz700Mode = GetParam().mz700Mode;
    machineReset(bus());
    machineReset(bus());
    ASSERT_EQ(host.warnings().size(), static_cast<size_t>(2 * GetParam().warnings));
    EXPECT_EQ(host.beepCount(), 2 * GetParam().warnings);
    for (const HeadlessHost::Warning& warning : host.warnings()) {
        EXPECT_EQ(warning.caption, "Chyba!");
        EXPECT_EQ(warning.text, "Chyba při nahrávání souboru!");
        // The box concerns a missing file, by its full path.
        std::filesystem::path file = warning.file;
        EXPECT_EQ(file.parent_path(), romFolder());
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, MissingRomTest, ::testing::Values(
    MissingCase{{}, false, 0},
    MissingCase{{"MZ700a.rom"}, false, 1},      // the upper ROM is then not tried
    MissingCase{{"9Z_504M.rom"}, false, 1},
    MissingCase{{"MZ700a.rom", "9Z_504M.rom"}, false, 1},
    MissingCase{{"CGROM.fon"}, false, 1},
    MissingCase{{"MZ700a.rom", "CGROM.fon"}, false, 2},
    MissingCase{{"MZ700.rom"}, false, 0},       // not needed in MZ-800 mode
    MissingCase{{"MZ700.rom"}, true, 1},
    MissingCase{{"MZ700a.rom", "9Z_504M.rom"}, true, 0},
    MissingCase{{"MZ700.rom", "CGROM.fon"}, true, 2}));
// clang-format on

// A folder, a FIFO or a link to a FIFO in the place of a ROM or the font is a missing file: its
// warning, and the image keeps what the previous reset loaded. A FIFO is never waited on.
TEST_F(RomImagesTest, AnythingButARegularFileIsAMissingFile) {
    enum class Kind { Folder, Fifo, LinkToFifo };
    for (const char* name : {"MZ700a.rom", "9Z_504M.rom", "CGROM.fon"}) {
        for (Kind kind : {Kind::Folder, Kind::Fifo, Kind::LinkToFifo}) {
            std::filesystem::remove_all(romFolder());
            std::filesystem::create_directory(romFolder());
            writeAllRoms();
            machineReset(bus());
            std::filesystem::path path = romFolder() / name;
            std::filesystem::remove(path);
            if (kind == Kind::Folder) std::filesystem::create_directory(path);
            std::filesystem::path fifo = kind == Kind::Fifo ? path : directory / "fifo";
            if (kind != Kind::Folder) {
                ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
            }
            if (kind == Kind::LinkToFifo) std::filesystem::create_symlink(fifo, path);
            size_t before = host.warnings().size();
            memory.MonitorRom[1] = memory.UpperRom[1] = memory.CgRom[1] = 0xEE;
            machineReset(bus());
            std::filesystem::remove(fifo);
            EXPECT_EQ(host.warnings().size(), before + 1) << name << static_cast<int>(kind);
            const bool monitor = std::string(name) == "MZ700a.rom";
            const bool font = std::string(name) == "CGROM.fon";
            // A missing monitor stops the loading before the upper ROM.
            EXPECT_EQ(memory.MonitorRom[1], monitor ? 0xEE : romByte(MonitorSeed, 1)) << name;
            EXPECT_EQ(memory.UpperRom[1], font ? romByte(UpperSeed, 1) : 0xEE) << name;
            EXPECT_EQ(memory.CgRom[1], font ? 0xEE : romByte(CgSeed, 1)) << name;
        }
    }
}

TEST_F(RomImagesTest, MissingFilesAreNamedWithTheirFullPathOnStandardError) {
    writeAllRoms();
    std::filesystem::remove(romFolder() / "9Z_504M.rom");
    std::filesystem::remove(romFolder() / "CGROM.fon");
    ::testing::internal::CaptureStderr();
    machineReset(bus());
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Tavelin: cannot open the image file " +
                          (romFolder() / "9Z_504M.rom").string() + "\n" +
                          "Tavelin: cannot open the image file " +
                          (romFolder() / "CGROM.fon").string() + "\n");
    EXPECT_TRUE(romFolder().is_absolute());
}

TEST_F(RomImagesTest, MissingMonitorStopsTheLoadingBeforeTheUpperRom) {
    writeRom("9Z_504M.rom", 8192, UpperSeed);
    writeRom("CGROM.fon", 4096, CgSeed);
    machineReset(bus());
    EXPECT_EQ(memory.UpperRom[0], 0);
    EXPECT_EQ(memory.CgRom[1], romByte(CgSeed, 1)); // the font still loads
}

TEST_F(RomImagesTest, MissingFontLeavesCharacterPatternRamAsItWas) {
    writeAllRoms();
    machineReset(bus());
    memory.CgRam[5] = 0xEE;
    std::filesystem::remove(romFolder() / "CGROM.fon");
    machineReset(bus());
    EXPECT_EQ(memory.CgRam[5], 0xEE);
    EXPECT_EQ(memory.CgRom[5], romByte(CgSeed, 5));
}

TEST_F(RomImagesTest, ShortFilesLeaveTheRestOfTheImage) {
    writeAllRoms();
    machineReset(bus());
    writeRom("MZ700a.rom", 100, 0x80);
    writeRom("9Z_504M.rom", 4097, 0x90);
    writeRom("CGROM.fon", 10, 0xA0);
    machineReset(bus());
    EXPECT_EQ(memRead(0x0063), romByte(0x80, 99));
    EXPECT_EQ(memRead(0x0064), romByte(MonitorSeed, 100));
    EXPECT_EQ(memRead(0xF000), romByte(0x90, 4096));
    EXPECT_EQ(memRead(0xF001), romByte(UpperSeed, 4097));
    EXPECT_EQ(memory.CgRom[9], romByte(0xA0, 9));
    EXPECT_EQ(memory.CgRom[10], romByte(CgSeed, 10));
    // The whole 4 KB of the font image goes to CGRAM, the old tail included.
    EXPECT_TRUE(std::equal(memory.CgRom, memory.CgRom + 4096, memory.CgRam));
}

TEST_F(RomImagesTest, LongFilesAreReadOnlyUpToTheImageSize) {
    writeRom("MZ700a.rom", 6000, MonitorSeed);
    writeRom("9Z_504M.rom", 9000, UpperSeed);
    machineReset(bus()); // no font file: CgRom keeps its zeros
    EXPECT_EQ(memRead(0x0FFF), romByte(MonitorSeed, 4095));
    EXPECT_EQ(memRead(0xFFFF), romByte(UpperSeed, 8191));
    EXPECT_TRUE(std::all_of(memory.CgRom, memory.CgRom + 4096, [](uint8_t b) { return b == 0; }));
}

TEST_F(RomImagesTest, TheRunGoesOnAfterMissingRoms) {
    // No ROM files at all: the first reset warns twice, the machine runs the zeroed images.
    host.pressKey(30, HostKey::F10);
    requestReset(m.signals);
    machineRun(bus(), 0x0000, 0x10F0);
    EXPECT_TRUE(m.signals.pending & SignalQuit);
    EXPECT_EQ(host.warnings().size(), 2u);
    EXPECT_EQ(pageWindow(m, 0), memory.MonitorRom);
    EXPECT_EQ(m.pages[0].kind, PageKind::ReadOnly);
    EXPECT_GE(host.clockMs(), 30u);
}

} // namespace
