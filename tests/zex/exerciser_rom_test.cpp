#include "cpu/cpu_loop.h"
#include "cpu/signals.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "tests/support/test_machine.h"
#include "tests/zex/exerciser_results.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace tavelin;
using namespace tavelin::testing;

namespace {

constexpr uint8_t Halt = 0x76;

// The monitor's read-header routine, where the first cassette trap goes (ED FA, RET).
constexpr uint16_t ReadHeaderTrap = 0x0436;

// The exerciser's whole run is about 46.7 G T-states; a slice is 228 T-states or fewer, so this
// many slices are more than twice the run.
constexpr uint64_t SliceLimit = 450'000'000;

// The documented-flags exerciser as the machine's ROM images (tests/programs/zexdoc_boot.asm),
// run to its end in the whole machine: the start-up reset loads the images and writes the
// cassette traps into the monitor ROM, the boot program copies the exerciser into RAM, and the
// exerciser prints its report to the printer. The exerciser never runs a HALT; the boot program
// halts once it is done, and no interrupt source is enabled to end that wait.
TEST(ExerciserFromRom, PassesEveryTestButTheDaaOneThroughTheMachinesReset) {
    TestMachine t;
    for (const char* image : {"MZ700a.rom", "CGROM.fon", "9Z_504M.rom"})
        ASSERT_TRUE(std::filesystem::copy_file(std::filesystem::path(ZEXDOC_ROM_FOLDER) / image,
                                               t.romFolder() / image))
            << image << " not found in " ZEXDOC_ROM_FOLDER;
    Machine& m = *t.machine;
    MachineBus bus = t.bus();
    requestReset(m.signals);
    cpuReset(m.cpu);

    uint64_t slices = 0;
    bool halted = false;
    while (!halted && slices < SliceLimit && machineRunSlice(bus)) {
        ++slices;
        halted = bus.read(m.cpu.PC) == Halt;
    }
    ASSERT_TRUE(halted) << "the exerciser did not finish in " << slices << " slices";
    EXPECT_EQ(m.memory.MonitorRom[ReadHeaderTrap], 0xED) << "the reset wrote no cassette traps";

    t.links.printer.close();
    std::ifstream file(t.romFolder() / "PRNfile.bin", std::ios::binary);
    std::string printed{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(printed.rfind("Z80 instruction exerciser\n\r", 0), 0u) << printed;
    expectEveryResultButTheDaaOne(printed);
}

} // namespace
