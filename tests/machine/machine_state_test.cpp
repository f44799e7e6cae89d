// The Machine record is the whole emulated state: a copy taken mid-run continues exactly as the
// original, and machines in one process do not touch each other.
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace tavelin;
using tavelin::testing::machineDifferences;
using tavelin::testing::TestMachine;

namespace {

constexpr uint16_t Counter2CountAt = 0x9010;
constexpr uint16_t LoopCountAt = 0x9000;
constexpr uint16_t InterruptCountAt = 0x9004;

// tests/programs/machine_state.asm in the RAM of a program-start machine, with the given count
// for 8253 counter 2.
void loadProgram(Machine& m, uint8_t counter2) {
    std::optional<std::vector<uint8_t>> program =
        tavelin::testing::assembledProgram("machine_state");
    ASSERT_TRUE(program) << "machine_state.bin was not assembled";
    std::copy(program->begin(), program->end(), m.memory.MainRam);
    m.memory.MainRam[Counter2CountAt] = counter2;
}

void runSlices(TestMachine& t, int slices) {
    for (int i = 0; i < slices; ++i) ASSERT_TRUE(machineRunSlice(t.bus()));
}

uint16_t word(const Machine& m, uint16_t address) {
    return static_cast<uint16_t>(m.memory.MainRam[address] | m.memory.MainRam[address + 1] << 8);
}

TEST(MachineState, ACopyRunsOnExactlyAsTheOriginal) {
    TestMachine original;
    loadProgram(*original.machine, 5);
    runSlices(original, 3000); // past a few hundred interrupts and the first event pumps
    auto copy = std::make_unique<Machine>(*original.machine);
    const Machine& snapshot = *copy;
    uint32_t clockAtSnapshot = original.host.clockMs();
    runSlices(original, 5000);

    // The copy on a machine of its own, whose host clock stands where the original's stood.
    TestMachine restored;
    *restored.machine = snapshot;
    restored.host.sleepMs(clockAtSnapshot);
    runSlices(restored, 5000);

    const Machine& a = *original.machine;
    const Machine& b = *restored.machine;
    EXPECT_EQ(machineDifferences(a, b), "");
    // The run did something worth comparing: the loop went on and interrupts were taken.
    EXPECT_GT(word(a, LoopCountAt), word(snapshot, LoopCountAt));
    EXPECT_NE(a.memory.MainRam[InterruptCountAt], snapshot.memory.MainRam[InterruptCountAt]);
    EXPECT_GT(a.scheduler.tStateClock, snapshot.scheduler.tStateClock);
    EXPECT_NE(machineDifferences(a, snapshot), "");
}

TEST(MachineState, MachinesSideBySideDoNotTouchEachOther) {
    // Each machine alone: the figures to compare with.
    std::vector<std::unique_ptr<Machine>> alone;
    for (uint8_t counter2 : {5, 9}) {
        TestMachine t;
        loadProgram(*t.machine, counter2);
        runSlices(t, 4000);
        alone.push_back(std::make_unique<Machine>(*t.machine));
    }

    // The same two, slice by slice in turn.
    TestMachine first;
    TestMachine second;
    loadProgram(*first.machine, 5);
    loadProgram(*second.machine, 9);
    for (int slice = 0; slice < 4000; ++slice) {
        ASSERT_TRUE(machineRunSlice(first.bus()));
        ASSERT_TRUE(machineRunSlice(second.bus()));
    }

    EXPECT_EQ(machineDifferences(*first.machine, *alone[0]), "");
    EXPECT_EQ(machineDifferences(*second.machine, *alone[1]), "");
    // The two counts made the runs differ, so each comparison above could have failed.
    EXPECT_NE(machineDifferences(*alone[0], *alone[1]), "");
}

} // namespace
