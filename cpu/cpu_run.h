#pragma once

#include <cstdint>

namespace tavelin {

// The processor loop: clears the register file, starts at pc with the stack at sp, and runs
// one instruction per pass until the run state asks to quit.
void cpuRun(uint16_t pc, uint16_t sp);

// One pass of the loop: the slice test, one fetch and execute (a prefix byte is a pass of its
// own), then the run-state handling. Returns false when the run state asks to quit.
bool cpuStep();

// Passes of the loop until the current slice is over (the next pass would call schedulerSlice)
// or a HALT has run the scheduler. Returns false when the run state asks to quit. cpuRun is a
// loop of these; each pass is exactly what cpuStep does, only faster.
bool cpuRunSlice();

// The processor's reset: every register 0, index selection HL, the slice count 0.
void cpuReset();

} // namespace tavelin
