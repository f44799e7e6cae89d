#include "bus/scheduler.h"

#include "bus/interrupt_request.h"
#include "bus/pio.h"
#include "bus/pit8253.h"
#include "bus/ppi8255.h"
#include "core/main_window.h"
#include "core/run_state.h"
#include "host/host_services.h"

namespace tavelin {

void schedulerPowerOn() {
    SliceTStates = 0;
    SliceThreshold = DefaultSliceThreshold;
    TStateClock = 0;
    MsTStates = 0;
    TickDivider19 = 18;
    TickDivider21 = 20;
    TickDivider663 = 662;
    Toggle19Bit = 0;
    RealTimeTarget = 0;
    Counter0Countdown = 0;
}

void schedulerStart() {
    SliceThreshold = DefaultSliceThreshold;
    TStateClock = 0;
    MsTStates = 0;
    RealTimeTarget = Host->clockMs();
}

namespace {

constexpr uint32_t Counter0ClockHz = 1'108'800;
constexpr uint8_t Counter2InterruptEnable = 0x04; // 8255 port C bit 2
constexpr int PioCounter0Input = 4;               // PIO channel A mask bits
constexpr int PioTickInput = 5;

// Keeps emulated time in step with the host clock: one tick per real millisecond. When the
// emulation is more than 20 ms behind (the host was busy, or a dialog held the loop), it gives
// up catching up instead of running fast.
void paceToRealTime() {
    ++RealTimeTarget;
    uint32_t now = Host->clockMs();
    if (RealTimeTarget > now)
        Host->sleepMs(RealTimeTarget - now);
    else if (RealTimeTarget + 20 < now)
        RealTimeTarget = now;
}

void millisecondTick() {
    MsTStates = 0;
    if (TickDivider19 != 0) {
        --TickDivider19;
    } else {
        TickDivider19 = 18;
        Toggle19Bit ^= 1;
        pumpEvents();
    }
    if (TickDivider21 != 0) {
        --TickDivider21;
    } else {
        TickDivider21 = 20;
        if (pioInterruptEnabled(PioTickInput) && RunState != RunStateValue::InterruptRequested)
            pioRequestInterrupt();
    }
    if (TickDivider663 != 0)
        --TickDivider663;
    else
        TickDivider663 = 662;
    paceToRealTime();
}

// Counter 0's period in slices: its count of 1,108,800 Hz cycles as whole milliseconds, over
// the 71 microseconds of a slice.
int32_t counter0Slices() {
    return static_cast<int32_t>((Pit.counter0 * 1000u / Counter0ClockHz) * 1000u / 71u);
}

} // namespace

void schedulerSlice() {
    TStates t = SliceTStates;
    TStateClock += t;
    MsTStates += t;
    if (pitClockCounters() && (Ppi.portC & Counter2InterruptEnable)) raiseInterrupt();
    if (MsTStates > MsTickTStates) millisecondTick();
    if (Counter0Countdown != 0) {
        --Counter0Countdown;
    } else {
        Counter0Countdown = counter0Slices();
        if (pioInterruptEnabled(PioCounter0Input)) pioRequestInterrupt();
    }
    SliceTStates = 0;
}

} // namespace tavelin
