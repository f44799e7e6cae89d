#include "app/dialog_data.h"
#include "app/font_loader.h"
#include "app/main_window.h"
#include "cpu/cpu_loop.h"
#include "cpu/signals.h"
#include "host/status_view.h"
#include "machine/machine_bus.h"
#include "machine/ports.h"
#include "machine/rom_images.h"
#include "machine_fixture.h"
#include "storage/ram_disk.h"
#include "video/palette.h"
#include "video/text_screen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace tavelin;

namespace {

// The menu's commands on the desktop program's handling of the main window, with a machine
// whose rom folder holds images that tell the ROM sets apart by their bytes.
class DesktopCommandsTest : public MachineTest {
protected:
    DesktopCommandsTest() {
        writeFile(t.romFolder() / MonitorRomFile, std::string(4096, '\x11'));
        writeFile(t.romFolder() / UpperRomFile, std::string(8192, '\x22'));
        writeFile(t.romFolder() / Mz700MonitorRomFile, std::string(4096, '\x33'));
        writeFile(t.romFolder() / CgRomFile, std::string(4096, '\0'));
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    void reset() {
        cpuReset(cpu);
        machineReset(bus());
    }
    void command(MenuCommand c) { window.menuCommand(c); }
    StatusTexts statusShown() {
        command(MenuCommand::Status);
        EXPECT_FALSE(host.statusDialogs().empty());
        return statusTexts(host.statusDialogs().back());
    }

    MainWindowEvents& window = t.events.window;
};

TEST_F(DesktopCommandsTest, ExitQuitsAndResetResetsTheLaterWinning) {
    command(MenuCommand::Reset);
    EXPECT_EQ(m.signals.pending, SignalReset);
    command(MenuCommand::Exit);
    EXPECT_EQ(m.signals.pending, SignalQuit);
    command(MenuCommand::Reset);
    EXPECT_EQ(m.signals.pending, SignalReset);
}

TEST_F(DesktopCommandsTest, StatusAfterResetShowsTheMz700Set) {
    reset();
    StatusTexts s = statusShown();
    EXPECT_EQ(s.systemMode, "MZ-700");
    EXPECT_EQ(s.displayMode, "40 x 25, 8 colors, (data, atr, CGRAM)");
    EXPECT_EQ(s.page0000, "ROM");
    EXPECT_EQ(s.page1000, "RAM");
    EXPECT_EQ(s.row3Start, "C000 -");
    EXPECT_EQ(s.row3, "RAM");
    EXPECT_EQ(s.row4Start, "D000 -");
    EXPECT_EQ(s.row4, "VRAM");
    EXPECT_EQ(s.pageE000, "ROM");
    EXPECT_EQ(s.interrupt, "IM0 - Disabled");
    EXPECT_EQ(s.vectorHigh, "00");
    EXPECT_EQ(host.beepCount(), 0); // only the dialog's OK button beeps
}

TEST_F(DesktopCommandsTest, StatusFollowsTheMemoryMapFormatsAndInterrupts) {
    reset();
    ioIn(bus(), 0xE0, 0); // character ROM at 1000, CGRAM at C000
    StatusTexts s = statusShown();
    EXPECT_EQ(s.page1000, "CGROM");
    EXPECT_EQ(s.row3, "CGRAM");
    ioOut(bus(), 0xE1, 0, 0); // RAM at D000-FFFF
    s = statusShown();
    EXPECT_EQ(s.row4, "RAM");
    EXPECT_EQ(s.pageE000, "RAM");
    ioOut(bus(), 0xE0, 0, 0); // RAM at 0000-1FFF
    EXPECT_EQ(statusShown().page0000, "RAM");

    ioOut(bus(), 0xCE, 0, 0x00); // MZ-800 mode
    ioOut(bus(), 0xCC, 0, 0xA3);
    ioOut(bus(), 0xCD, 0, 0x80);
    ioIn(bus(), 0xE0, 0); // VRAM at 8000
    cpu.ImCode = 3;
    cpu.IFF1 = 1;
    cpu.I = 0x80;
    m.pio.a.vector = 0x20;
    m.pio.b.vector = 0x44;
    m.quickDisk.b.wr[2] = 0x5E;
    s = statusShown();
    EXPECT_EQ(s.systemMode, "MZ-800");
    EXPECT_EQ(s.row3Start, "8000 -");
    EXPECT_EQ(s.row3End, "BFFF:");
    EXPECT_EQ(s.row3, "VRAM");
    EXPECT_EQ(s.row4, " ");
    EXPECT_EQ(s.displayMode, "320 x 200, 4 color (I,II)");
    EXPECT_EQ(s.writeFormat, "A3h - REPLACE");
    EXPECT_EQ(s.readFormat, "80h - SEARCH specified color");
    EXPECT_EQ(s.interrupt, "IM2 - Enabled");
    EXPECT_EQ(s.vectorHigh + s.pioVectorA, "8020h");
    EXPECT_EQ(s.pioVectorB, "44h");
    EXPECT_EQ(s.sioVector, "5Eh");
}

TEST_F(DesktopCommandsTest, ColorBlackWhiteTwiceRestoresColoursAndCheckMark) {
    reset();
    command(MenuCommand::ColorBlackWhite);
    EXPECT_TRUE(m.video.blackWhite);
    EXPECT_EQ(host.menuChecked(MenuCommand::ColorBlackWhite), false);
    EXPECT_EQ(host.palette()[9], GreyTable[9]);
    command(MenuCommand::ColorBlackWhite);
    EXPECT_FALSE(m.video.blackWhite);
    EXPECT_EQ(host.menuChecked(MenuCommand::ColorBlackWhite), true);
    EXPECT_EQ(host.palette()[9], ColourTable[9]);
}

TEST_F(DesktopCommandsTest, ThePaintDrawsThePictureAndTheBorder) {
    reset();
    m.memory.TextVram[TextAttributes] = 0x70; // cell 0: white on black
    m.memory.CgRam[0] = 0x01;                 // pattern 0, top line: the leftmost pixel
    m.video.scroll.registers[6] = 4;          // the border's colour code, not drawn yet
    window.windowExposed({0, 0, 660, 420});
    EXPECT_EQ(host.pixel(0, 0), ColourTable[4]);
    EXPECT_EQ(host.pixel(655, 415), ColourTable[4]);
    EXPECT_EQ(host.pixel(10, 10), ColourTable[15]);
    EXPECT_EQ(host.pixel(11, 11), ColourTable[15]); // stretched to 2 x 2
    EXPECT_EQ(host.pixel(12, 10), ColourTable[0]);
}

TEST_F(DesktopCommandsTest, DebuggerOpensAndClosesWithItsSignal) {
    command(MenuCommand::Debugger);
    EXPECT_TRUE(host.debuggerWindowOpen());
    EXPECT_TRUE(m.signals.pending & SignalDebugger);
    EXPECT_EQ(host.beepCount(), 1);
    EXPECT_FALSE(host.debuggerRegisters()) << "nothing shown before the first tick";

    cpu.HL = 0xE000;
    cpu.AF = 0x1244;
    cpu.RLatch = 0x80;
    cpu.RefreshCounter = 0x105;
    window.timerTick();
    ASSERT_TRUE(host.debuggerRegisters());
    EXPECT_EQ(host.debuggerRegisters()->HL, 0xE000);
    EXPECT_EQ(host.debuggerRegisters()->AF, 0x1244);
    EXPECT_EQ(host.debuggerRegisters()->R, 0x85);

    // The menu command closes it as its OK button does, with a beep; the loop runs on.
    command(MenuCommand::Debugger);
    EXPECT_FALSE(host.debuggerWindowOpen());
    EXPECT_EQ(m.signals.pending & SignalDebugger, 0);
    EXPECT_EQ(host.beepCount(), 2);

    // Closed by the user: the same, whatever else is pending.
    command(MenuCommand::Debugger);
    requestInterrupt(m.signals, 0x01);
    window.debuggerClosed();
    EXPECT_EQ(m.signals.pending, SignalInterrupt);
    command(MenuCommand::Debugger);
    EXPECT_TRUE(host.debuggerWindowOpen()) << "opened again, not closed";
}

TEST_F(DesktopCommandsTest, HaltDoesNotWaitWhileTheDebuggerIsOpen) {
    m.pages = PowerOnPages;
    m.memory.MainRam[0x2000] = 0x76; // HALT
    cpu.PC = 0x2000;
    machineStep(bus());
    EXPECT_EQ(cpu.PC, 0x2000);
    command(MenuCommand::Debugger);
    machineStep(bus());
    EXPECT_EQ(cpu.PC, 0x2001);
}

TEST_F(DesktopCommandsTest, ClosingTheMainWindowForgetsTheDebugger) {
    command(MenuCommand::Debugger);
    window.windowClosed();
    EXPECT_TRUE(m.signals.pending & SignalQuit);
    EXPECT_FALSE(window.debuggerWindowOpen());
}

TEST_F(DesktopCommandsTest, SetupWithANewSizeResizesTheRamDiskWithTwoBeeps) {
    host.answerSetupDialog(SetupChoice{2, false, false, true}); // "256kB"
    command(MenuCommand::Setup);
    ASSERT_EQ(host.setupDialogs().size(), 1u);
    EXPECT_EQ(host.setupDialogs()[0], (SetupChoice{0, false, false, true}));
    EXPECT_EQ(m.ramDisk.bankCount, 4u);
    EXPECT_EQ(m.ramDisk.bankMask, 3);
    EXPECT_EQ(host.beepCount(), 2);

    host.answerSetupDialog(SetupChoice{2, false, false, true}); // "&OK" with no change
    command(MenuCommand::Setup);
    EXPECT_EQ(host.setupDialogs()[1].sizeEntry, 2);
    EXPECT_EQ(host.beepCount(), 3);

    command(MenuCommand::Setup); // cancelled: nothing changes, no beep
    EXPECT_EQ(m.ramDisk.bankCount, 4u);
    EXPECT_EQ(host.beepCount(), 3);
}

TEST_F(DesktopCommandsTest, SetupShrinkKeepsTheFirst64KB) {
    rdResize(m.ramDisk, 16, 15);
    for (size_t i = 0; i < 16 * RamDiskBankSize; ++i)
        m.ramDisk.storage[i] = static_cast<uint8_t>(i * 7 + (i >> 16));
    std::vector<uint8_t> first(m.ramDisk.storage, m.ramDisk.storage + RamDiskBankSize);
    rdSelectBank(m.ramDisk, 15);
    host.answerSetupDialog(SetupChoice{0, false, false, true}); // "64kB"
    command(MenuCommand::Setup);
    EXPECT_EQ(host.setupDialogs()[0].sizeEntry, 4); // shown as "1MB"
    EXPECT_EQ(m.ramDisk.bankCount, 1u);
    EXPECT_EQ(m.ramDisk.bankMask, 0);
    EXPECT_EQ(std::memcmp(m.ramDisk.storage, first.data(), first.size()), 0);
    rdSetAddressA(m.ramDisk, 0x12, 0x34);
    EXPECT_EQ(rdReadA(m.ramDisk), first[0x1234]); // bank 15 now reaches bank 0
}

TEST_F(DesktopCommandsTest, SetupTextThatNamesNoSizeChangesNoCountButBeepsTwice) {
    host.answerSetupDialog(SetupChoice{NoSizeEntry, false, false, true});
    command(MenuCommand::Setup);
    EXPECT_EQ(m.ramDisk.bankCount, 1u);
    EXPECT_EQ(host.beepCount(), 2);
}

TEST_F(DesktopCommandsTest, SetupShowsTheLastEntryForACountThatNoEntryHas) {
    host.answerSetupDialog(SetupChoice{3, false, false, true}); // "512kB"
    command(MenuCommand::Setup);
    m.ramDisk.bankCount = 3; // a 150 KB image
    command(MenuCommand::Setup);
    EXPECT_EQ(host.setupDialogs()[1].sizeEntry, 0) << "the entry shown at the last opening";
    host.answerSetupDialog(SetupChoice{3, false, false, true});
    m.ramDisk.bankCount = 8;
    command(MenuCommand::Setup);
    m.ramDisk.bankCount = 3;
    command(MenuCommand::Setup);
    EXPECT_EQ(host.setupDialogs()[3].sizeEntry, 3);
}

TEST_F(DesktopCommandsTest, SetupSettingsTakeEffectWhereTheyAreRead) {
    reset();
    EXPECT_EQ(m.memory.MonitorRom[0], 0x11);
    host.answerSetupDialog(SetupChoice{0, true, true, false});
    command(MenuCommand::Setup);
    EXPECT_TRUE(m.settings.mz700Mode);
    EXPECT_TRUE(m.settings.mz700Switch);
    EXPECT_FALSE(m.settings.cmtPatch);
    EXPECT_EQ(m.memory.MonitorRom[0], 0x11) << "the MZ-700 set comes with the next reset";
    reset();
    EXPECT_EQ(m.memory.MonitorRom[0], 0x33);
    EXPECT_EQ(m.memory.MonitorRom[ReadHeaderEntry], 0x33) << "no cassette traps";
    host.answerSetupDialog(SetupChoice{0, true, false, true}); // "MZ700 switch" off again
    command(MenuCommand::Setup);
    EXPECT_EQ(host.setupDialogs()[1], (SetupChoice{0, true, true, false}));
}

class LoadFontTest : public DesktopCommandsTest {
protected:
    // A font file of the size, byte i holding i * 3 + 1.
    std::string fontFile(size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 3 + 1);
        std::string path = (t.directory / ("font" + std::to_string(size) + ".fon")).string();
        writeFile(path, bytes);
        return path;
    }
    void loadFont(std::optional<std::string> path) {
        host.answerFileDialog(std::move(path));
        command(MenuCommand::LoadFont);
    }
    static uint8_t fontByte(size_t i) { return static_cast<uint8_t>(i * 3 + 1); }

    void SetUp() override {
        reset();
        std::memset(m.memory.CgRam, 0xAA, sizeof m.memory.CgRam);
    }
};

TEST_F(LoadFontTest, ALongFileGivesItsFirst4096Bytes) {
    loadFont(fontFile(8192));
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(m.memory.CgRam[i], fontByte(i)) << i;
    EXPECT_TRUE(host.warnings().empty());
    EXPECT_EQ(m.memory.CgRom[0], 0) << "the character ROM stays";
}

TEST_F(LoadFontTest, AShortFileReplacesOnlyItsPatterns) {
    loadFont(fontFile(2048));
    for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(m.memory.CgRam[i], fontByte(i)) << i;
    for (size_t i = 2048; i < 4096; ++i) ASSERT_EQ(m.memory.CgRam[i], 0xAA) << i;
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(LoadFontTest, AnEmptyFileChangesNothingAndSaysNothing) {
    loadFont(fontFile(0));
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(m.memory.CgRam[i], 0xAA) << i;
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(LoadFontTest, AFileThatCannotBeReadGivesTheWarning) {
    // A file that is not there, a folder, and a FIFO, which is never waited on.
    const std::string fifo = (t.directory / "fifo.fon").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string paths[] = {(t.directory / "missing.fon").string(), t.directory.string(),
                                 fifo};
    for (size_t k = 0; k < 3; ++k) {
        loadFont(paths[k]);
        ASSERT_EQ(host.warnings().size(), k + 1) << paths[k];
        EXPECT_EQ(host.warnings()[k].caption, "Chyba!");
        EXPECT_EQ(host.warnings()[k].text, "Chyba při práci se souborem!");
        EXPECT_EQ(host.warnings()[k].beep, BeepKind::Information);
        EXPECT_EQ(m.memory.CgRam[0], 0xAA);
    }
}

TEST_F(LoadFontTest, TheDialogProposesTheLastFontAndACancelLoadsNothing) {
    std::string path = fontFile(2048);
    loadFont(path);
    loadFont(std::nullopt);
    const std::vector<FileDialogRequest>& requests = host.fileDialogRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, FileDialogKind::Open);
    EXPECT_EQ(requests[0].title, "Načtení souboru fontů");
    ASSERT_EQ(requests[0].filters.size(), 2u);
    EXPECT_EQ(requests[0].filters[0].description, "soubory fontů (*.FON)");
    EXPECT_EQ(requests[0].filters[0].pattern, "*.fon");
    EXPECT_EQ(requests[0].filters[1].description, "všechny soubory (*.*)");
    EXPECT_EQ(requests[0].filters[1].pattern, "*.*");
    EXPECT_EQ(requests[0].defaultExtension, "fon");
    EXPECT_EQ(requests[0].initialPath, "");
    EXPECT_EQ(requests[1].initialPath, path);
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(LoadFontTest, TheTextScreenIsDrawnWithTheNewPatterns) {
    m.memory.TextVram[TextAttributes] = 0x70; // cell 0 (code 0): white on black
    std::string bytes(8, '\0');
    bytes[0] = '\xFF';
    std::string path = (t.directory / "line.fon").string();
    writeFile(path, bytes);
    EXPECT_EQ(host.pixel(10, 10), ColourTable[0]);
    loadFont(path);
    EXPECT_EQ(host.pixel(10, 10), ColourTable[15]);
    EXPECT_EQ(host.pixel(25, 11), ColourTable[15]);
    EXPECT_EQ(host.pixel(10, 12), ColourTable[0]);
}

} // namespace
