#pragma once

#include "cpu/z80_state.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

namespace tavelin {

// Every machine test starts from the program-start state, on a headless host with the
// virtual clock.
class MachineTest : public ::testing::Test {
protected:
    MachineBus bus() { return t.bus(); }

    testing::TestMachine t;
    Machine& m = *t.machine;
    Z80State& cpu = m.cpu;
    HeadlessHost& host = t.host;
};

} // namespace tavelin
