#include "bus/scheduler.h"

#include "core/main_window.h"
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
    if (TickDivider21 != 0)
        --TickDivider21;
    else
        TickDivider21 = 20;
    if (TickDivider663 != 0)
        --TickDivider663;
    else
        TickDivider663 = 662;
    paceToRealTime();
}

} // namespace

void schedulerSlice() {
    TStates t = SliceTStates;
    TStateClock += t;
    MsTStates += t;
    if (MsTStates > MsTickTStates) millisecondTick();
    SliceTStates = 0;
}

} // namespace tavelin
