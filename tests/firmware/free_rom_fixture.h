#pragma once

#include "cpu/cpu_loop.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "tests/support/free_rom_set.h"
#include "tests/support/test_machine.h"
#include "tests/support/text_screen.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

// The machine started from the free ROM set through its reset, as the run loop starts it, on the
// headless host's virtual clock: emulated milliseconds are the host's milliseconds.
class FreeRomTest : public ::testing::Test {
protected:
    // Power-on in the MZ-700 set-up (MZ700.rom alone) or the MZ-800 set-up (MZ700a.rom and
    // 9Z_504M.rom); the reset comes with the first instruction.
    void powerOn(bool mz700Setup) {
        testing::installFreeRomSet(t.romFolder());
        m.settings.mz700Mode = mz700Setup;
        cpuReset(m.cpu);
        m.cpu.SP = 0x10F0;
        requestReset(m.signals);
    }

    // Runs the processor until the emulated clock reaches the time.
    void runUntil(uint32_t ms) {
        while (host.clockMs() < ms) ASSERT_TRUE(machineRunSlice(t.bus()));
    }

    // Boots to the monitor's prompt in the MZ-700 set-up.
    void bootToPrompt() {
        powerOn(true);
        runUntil(BootMs);
        ASSERT_EQ(line(1), "*") << screen();
    }

    // Types at the keyboard from now on and runs until the keys are done and the machine has had
    // a little time to answer.
    void type(std::string_view text) { runUntil(testing::typeText(host, now(), text) + AnswerMs); }
    void press(HostKey key, bool shift = false) {
        runUntil(testing::typeKey(host, now(), key, shift) + AnswerMs);
    }

    // Puts a program of tests/programs at its load address and starts it with the J command.
    void runProgram(const std::string& name, uint16_t address) {
        std::optional<std::vector<uint8_t>> program = testing::assembledProgram(name);
        ASSERT_TRUE(program) << name << " is not assembled";
        std::memcpy(m.memory.MainRam + address, program->data(), program->size());
        char command[8];
        std::snprintf(command, sizeof command, "J%04X\n", address);
        type(command);
    }

    uint32_t now() { return host.clockMs(); }
    std::string line(int row) const { return testing::textScreenLine(m, row); }
    std::string screen() const { return testing::textScreen(m); }
    uint8_t ram(uint16_t address) const { return m.memory.MainRam[address]; }
    uint16_t ram16(uint16_t address) const {
        return static_cast<uint16_t>(ram(address) | ram(address + 1) << 8);
    }
    int cursorX() const { return ram(0x1171); }
    int cursorY() const { return ram(0x1172); }

    static constexpr uint32_t BootMs = 500;
    static constexpr uint32_t AnswerMs = 100;

    testing::TestMachine t;
    Machine& m = *t.machine;
    HeadlessHost& host = t.host;
};

} // namespace tavelin
