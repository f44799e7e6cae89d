#pragma once

#include <cstdint>

namespace tavelin {

// The 8255 parallel interface at E000-E003 (also ports D0-D3).
//   port A   bits 0-3 select the keyboard row read at E001, bit 4 clear enables the joystick
//   port B   stored only
//   port C   bit 0 the sound line, bit 2 the counter-2 interrupt enable, bit 3 the cassette
//            motor switch; read back: bits 0-3 as written, bit 4 the motor sense, bits 6 and 7
//            timing signals that the machine supplies
//   control  a mode word (bit 7 set) is stored only; otherwise bit (value >> 1) & 7 of port C
//            becomes bit 0 of value
// A reset clears the lines (sound line level, motor sense) and, in a later step, the latches.
struct PpiState {
    uint8_t portA;
    uint8_t portB;
    uint8_t portC;
    uint8_t control;
    // Cassette motor sense, port C bit 4: toggled by each falling edge of the motor switch
    // while the cassette patch is on.
    uint8_t motorSense;
    // The sound line's last level, and the T-state time of its last change while sampled.
    uint8_t soundLineLevel;
    uint32_t soundLineChangedAt;

    friend bool operator==(const PpiState&, const PpiState&) = default;
};

// What a write to port C needs from the rest of the machine.
struct PpiWriteLines {
    bool toneGate; // E008 bit 0: the 8253 drives the tone channel, the sound line is not sampled
    bool cmtPatch; // the cassette patch is on: the motor switch toggles the motor sense
    uint32_t now;  // T-state time of the write
};

// What a write did to the sound line. With E008 bit 0 set, a port C write switches the 8253's
// tone on or off by bit 0; with it clear, the line is sampled and a change reports how long the
// line held its previous level. The bit set/reset word has the opposite sense.
struct SoundLineEvent {
    enum class Form : uint8_t { None, Tone, Sample };
    Form form;
    uint8_t level; // Tone: 1 sounds the tone, 0 silences it. Sample: the level the line held
    uint32_t held; // Sample: T-states the line held that level
};

void ppiResetLines(PpiState& ppi);
void ppiResetLatches(PpiState& ppi);

// E002 read; timing holds port C bits 7 and 6 as the machine drives them.
uint8_t ppiPortCRead(const PpiState& ppi, uint8_t timing);

// E002 write: port C as a whole.
SoundLineEvent ppiPortCWrite(PpiState& ppi, uint8_t value, const PpiWriteLines& lines);

// E003 write.
SoundLineEvent ppiControlWrite(PpiState& ppi, uint8_t value, const PpiWriteLines& lines);

} // namespace tavelin
