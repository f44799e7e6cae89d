#pragma once

#include "sound/channels.h"

#include <cstdint>

namespace tavelin {

// The programmable sound generator on port F2 (write only): three tone channels and a noise
// channel, driven by a latch/data byte protocol.
//   1000 pppp  latch the tone of channel 0 (1010: channel 1, 1100: channel 2), period bits 3-0
//   0xpp pppp  data: period bits 9-4 for the latched tone channel
//   1001 aaaa  attenuation of channel 0 (1011, 1101, 1111: channels 1, 2, 3); 15 is silent
//   1110 xfnn  noise control: nn 0-2 a fixed shift rate, 3 the rate of tone channel 2
// A tone of period N sounds at 111052 / (N + 1) Hz; above 15000 Hz it is silent. Every change
// reaches the mixer channels within the same write. Reset with the machine.
inline constexpr int PsgChannelCount = 4;
inline constexpr int PsgNoiseChannel = 3;

struct PsgState {
    int32_t frequencies[PsgChannelCount]; // last Hz computed for channels 0-3 (3: noise)
    int32_t volumes[PsgChannelCount];     // last volume, 0-240
    uint8_t noiseControl;                 // low two bits of the last noise control byte
    uint8_t latch;                        // last tone latch byte; 0 after reset
    uint8_t dirty;                        // bit i: channel i changed, not yet passed on
    int32_t firstChannel;                 // the mixer channel that PSG channel 0 drives

    friend bool operator==(const PsgState&, const PsgState&) = default;
};

// Clears the state, stores the first mixer channel and sets the kinds of the four mixer
// channels from it (Square three times, then Noise).
void psgReset(PsgState& psg, SoundChannels& sound, int firstChannel);

// A byte written to port F2.
void psgWrite(PsgState& psg, SoundChannels& sound, uint8_t value);

} // namespace tavelin
