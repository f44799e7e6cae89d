#pragma once

#include "sound/channels.h"

#include <cstdint>

namespace tavelin {

// Where the machine's sound goes. The run opens the output once at start-up on the machine's
// channel table, with the rate and the number of blocks to keep queued, and closes it before the
// table goes away. A device output mixes on a thread of its own whenever the device has played a
// block; an output that mixes in step with emulated time is told the scheduler's T-state clock
// every 16 display lines (1.025 ms) and at the end of the run.
class AudioOutput {
public:
    // False when no output could be opened: the channel table's output rate then stays 0 and
    // the machine is silent. A rate of 0 opens nothing and succeeds.
    virtual bool open(SoundChannels& sound, int rate, int blockCount) = 0;
    virtual void close() = 0;
    // Emulated time has reached clock (the scheduler's wrapping T-state clock, 0 at the run's
    // start).
    virtual void emulatedTime(uint32_t clock) { (void)clock; }

protected:
    ~AudioOutput() = default;
};

// The run's output: 11025 Hz, with five blocks queued (about 232 ms).
inline constexpr int OutputRateHz = 11025;
inline constexpr int OutputBlockCount = 5;

} // namespace tavelin
