#include "bus_fixture.h"
#include "cpu/cpu_loop.h"
#include "cpu/signals.h"
#include "cpu/z80_state.h"
#include "machine/machine.h"
#include "machine/machine_reset.h"
#include "machine/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tavelin;

namespace {

// Real Z80 programs in a monitor ROM image, run by the processor loop from the start-up reset
// until F10.
class MachineProgramTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        monitor.assign(4096, 0x00);
        writeRom("9Z_504M.rom", 8192, UpperSeed);
        writeRom("CGROM.fon", 4096, CgSeed);
    }

    void code(uint16_t address, std::vector<uint8_t> bytes) {
        for (uint8_t byte : bytes) monitor[address++] = byte;
    }

    // Starts the machine as the run loop does and quits at the given emulated time.
    void runUntil(uint32_t quitMs) {
        writeFile("MZ700a.rom", monitor);
        host.pressKey(quitMs, HostKey::F10);
        requestReset(m.signals);
        cpuReset(cpu);
        cpu.SP = 0x10F0;
        // As cpuRun, but a lost F10 fails the test instead of running forever.
        uint64_t limit = uint64_t{quitMs + 20} * ClockHz / 1000;
        uint64_t steps = 0;
        while (steps < limit && cpuStep()) ++steps;
        ASSERT_TRUE(m.signals.pending & SignalQuit);
        ASSERT_TRUE(host.warnings().empty());
    }

    std::vector<uint8_t> monitor;
};

constexpr uint8_t Halt = 0x76;

TEST_F(MachineProgramTest, PortsAndSystemDevicesFromZ80Code) {
    host.setKeyDown(HostKey::A, true);
    host.setKeyDown(HostKey::Keypad8, true);
    code(0x0000, {
                     0x3E, 0x04,       // LD A,4: keyboard row 4, joystick on
                     0x32, 0x00, 0xE0, // LD (E000),A
                     0x3A, 0x01, 0xE0, // LD A,(E001)
                     0x32, 0x00, 0x20, // LD (2000),A
                     0xDB, 0xF0,       // IN A,(F0)
                     0x32, 0x01, 0x20, // LD (2001),A
                     0x01, 0xD2, 0x12, // LD BC,12D2: port D2 through C, B on the high lines
                     0xED, 0x78,       // IN A,(C): 8255 port C as E002
                     0x32, 0x02, 0x20, // LD (2002),A
                     0xDB, 0x00,       // IN A,(00): nothing there
                     0x32, 0x03, 0x20, // LD (2003),A
                     0x3E, 0x41,       // LD A,41
                     0xD3, 0xFF,       // OUT (FF),A: printer data
                     0xAF,             // XOR A
                     0xD3, 0xFE,       // OUT (FE),A
                     0x3E, 0x80,       // LD A,80
                     0xD3, 0xFE,       // OUT (FE),A: the strobe prints
                     0xDB, 0xFE,       // IN A,(FE)
                     0x32, 0x04, 0x20, // LD (2004),A
                     Halt,
                 });
    runUntil(20);
    EXPECT_EQ(memory.MainRam[0x2000], 0x7F);
    EXPECT_EQ(memory.MainRam[0x2001], 0xFD);
    EXPECT_EQ(memory.MainRam[0x2002], 0xC0); // /VBLK in the picture's first line, the blink
    EXPECT_EQ(memory.MainRam[0x2003], 0xFF);
    EXPECT_EQ(memory.MainRam[0x2004], 0x01);
    t.links.printer.close();
    EXPECT_EQ(readFile(romFolder() / "PRNfile.bin"), (std::vector<uint8_t>{0x41}));
}

TEST_F(MachineProgramTest, InAndOutAddThirteenWaitStates) {
    // Two runs of the same length, one with IN and OUT: OUT (n),A and IN A,(n) cost 11 + 13.
    code(0x0000, {0xD3, 0x00, 0xDB, 0x00, 0x00, Halt});
    memory.MainRam[0x3000] = 0;
    writeFile("MZ700a.rom", monitor);
    machineReset(bus());
    cpuReset(cpu);
    for (int i = 0; i < 3; ++i) cpuStep();
    EXPECT_EQ(cpu.sliceTStates, 11u + 13 + 11 + 13 + 4);
    EXPECT_EQ(cpu.A, 0xFF);
}

TEST_F(MachineProgramTest, BankSwitchingAndTextScreenFromRam) {
    code(0x0000, {0xC3, 0x00, 0x30}); // JP 3000
    const std::vector<uint8_t> program = {
        0xD3, 0xE0,       // OUT (E0),A: RAM at 0000-1FFF
        0x3E, 0x55,       // LD A,55
        0x32, 0x00, 0x00, // LD (0000),A
        0xD3, 0xE2,       // OUT (E2),A: the monitor ROM again
        0x3A, 0x00, 0x00, // LD A,(0000)
        0x32, 0x00, 0x20, // LD (2000),A
        0x32, 0x00, 0x00, // LD (0000),A: into the ROM, lost
        0x21, 0x40, 0x30, // LD HL,3040
        0x11, 0x00, 0xD0, // LD DE,D000
        0x01, 0x03, 0x00, // LD BC,3
        0xED, 0xB0,       // LDIR: to the MZ-700 text screen
        0xDB, 0xE0,       // IN A,(E0): CGRAM at C000
        0x3A, 0x05, 0xC0, // LD A,(C005)
        0x32, 0x01, 0x20, // LD (2001),A
        0xD3, 0xE5,       // OUT (E5),A: lock
        0xD3, 0xE0,       // OUT (E0),A: no effect while locked
        0x3A, 0x00, 0x00, // LD A,(0000)
        0x32, 0x02, 0x20, // LD (2002),A
        Halt,
    };
    std::copy(program.begin(), program.end(), memory.MainRam + 0x3000);
    memory.MainRam[0x3040] = 0x08;
    memory.MainRam[0x3041] = 0x05;
    memory.MainRam[0x3042] = 0x0C;
    runUntil(10);
    EXPECT_EQ(memory.MainRam[0x0000], 0x55);
    EXPECT_EQ(memory.MainRam[0x2000], 0xC3);
    EXPECT_EQ(memory.MonitorRom[0], 0xC3);
    EXPECT_EQ(memory.TextVram[0], 0x08);
    EXPECT_EQ(memory.TextVram[2], 0x0C);
    EXPECT_EQ(memory.MainRam[0xD000], 0x00);
    EXPECT_EQ(memory.MainRam[0x2001], romByte(CgSeed, 5));
    EXPECT_EQ(memory.MainRam[0x2002], 0xC3);
}

TEST_F(MachineProgramTest, TickInterruptThroughThePioVectorEveryTwentyOneMilliseconds) {
    code(0x0000, {
                     0x31, 0x00, 0x40, // LD SP,4000
                     0x21, 0x00, 0x01, // LD HL,0100: the handler
                     0x22, 0x40, 0x30, // LD (3040),HL: table entry for vector 40
                     0x3E, 0x30,       // LD A,30
                     0xED, 0x47,       // LD I,A
                     0xED, 0x5E,       // IM 2
                     0x3E, 0x40,       // LD A,40: the vector
                     0xD3, 0xFC,       // OUT (FC),A
                     0x3E, 0x97,       // LD A,97: interrupt control, mask follows
                     0xD3, 0xFC,       // OUT (FC),A
                     0x3E, 0xDF,       // LD A,DF: bit 5 monitored
                     0xD3, 0xFC,       // OUT (FC),A
                     0xFB,             // EI
                     0x18, 0xFE,       // JR $
                 });
    code(0x0100, {
                     0x2A, 0x10, 0x20, // LD HL,(2010)
                     0x23,             // INC HL
                     0x22, 0x10, 0x20, // LD (2010),HL
                     0xFB,             // EI
                     0xED, 0x4D,       // RETI
                 });
    runUntil(100);
    uint16_t count = static_cast<uint16_t>(memory.MainRam[0x2010] | memory.MainRam[0x2011] << 8);
    EXPECT_EQ(count, host.clockMs() / 21);
    EXPECT_GE(count, 4);
}

TEST_F(MachineProgramTest, Counter0InterruptAtEverySliceEndStillLetsF10Quit) {
    code(0x0000, {
                     0x31, 0x00, 0x40, // LD SP,4000
                     0x3E, 0x40,       // LD A,40
                     0xD3, 0xFC,       // OUT (FC),A: vector
                     0x3E, 0x97,       // LD A,97
                     0xD3, 0xFC,       // OUT (FC),A
                     0x3E, 0xEF,       // LD A,EF: bit 4 monitored
                     0xD3, 0xFC,       // OUT (FC),A
                     0x3E, 0x36,       // LD A,36: counter 0 cleared
                     0x32, 0x07, 0xE0, // LD (E007),A
                     0x3E, 0x32,       // LD A,32: count 50, 22,176 Hz, faster than the lines
                     0x32, 0x04, 0xE0, // LD (E004),A
                     0xAF,             // XOR A
                     0x32, 0x04, 0xE0, // LD (E004),A
                     0xED, 0x56,       // IM 1
                     0xFB,             // EI
                     0x18, 0xFE,       // JR $
                 });
    code(0x0038, {
                     0x2A, 0x10, 0x20, // LD HL,(2010)
                     0x23,             // INC HL
                     0x22, 0x10, 0x20, // LD (2010),HL
                     0xFB,             // EI
                     0xED, 0x4D,       // RETI
                 });
    runUntil(40); // returns only if F10 was not lost to the interrupts
    uint32_t count = memory.MainRam[0x2010] | memory.MainRam[0x2011] << 8;
    auto slices = static_cast<uint32_t>(m.scheduler.line);
    EXPECT_GT(count, slices * 9 / 10);
    EXPECT_LE(count, slices + 1);
}

} // namespace
