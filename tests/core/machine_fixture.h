#pragma once

#include "bus/scheduler.h"
#include "core/machine.h"
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

namespace tavelin {

// Every machine test starts from the program-start state, on a headless host with the
// virtual clock.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        machinePowerOn();
        Host = &host;
        schedulerStart();
    }
    void TearDown() override { Host = nullptr; }

    HeadlessHost host;
};

} // namespace tavelin
