#include "devices/pit8253.h"

namespace tavelin {

namespace {

// Mode field 0 (mode 0, binary) alternates low and high byte; mode field 4 (mode 2, binary)
// starts counting at the low byte.
constexpr uint8_t ModeField0 = 0;
constexpr uint8_t ModeField4 = 4;

constexpr uint8_t CounterLatch = 0; // rl field of a control word

} // namespace

void pitResetStates(PitState& pit) {
    pit.counter0Toggle = 0;
    for (PitCounter& counter : pit.counters) counter.state = 0;
}

void pitResetCounts(PitState& pit) {
    pit.counter0 = 0;
    pit.counter0Readback = 0;
    pit.control = 0;
    for (PitCounter& counter : pit.counters) {
        counter.programmed = 0;
        counter.running = 0;
        counter.modeField = 0;
    }
}

void pitControlWord(PitState& pit, uint8_t value) {
    pit.control = value;
    int select = value >> 6;
    uint8_t readLoad = (value >> 4) & 3;
    if (select == 3) return;
    if (select == 0) {
        pit.counter0Toggle = readLoad == 2 ? 1 : 0;
        if (readLoad != CounterLatch) {
            pit.counter0 = 0;
            pit.counter0Readback = 0;
        }
        return;
    }
    PitCounter& counter = pitCounter(pit, select);
    if (readLoad == CounterLatch) {
        counter.state = PitLowByteNext | PitHighByteNext;
        return;
    }
    counter.modeField = value & 0x0F;
    counter.state = readLoad;
    counter.running = 0;
    counter.programmed = 0;
}

void pitCounter0Write(PitState& pit, uint8_t value) {
    if (pit.counter0Toggle) {
        pit.counter0 = static_cast<uint16_t>((pit.counter0 & 0x00FF) | value << 8);
        pit.counter0Readback = pit.counter0;
    } else {
        pit.counter0 = static_cast<uint16_t>((pit.counter0 & 0xFF00) | value);
    }
    pit.counter0Toggle ^= 1;
}

uint8_t pitCounter0Read(PitState& pit) {
    uint16_t count = pit.counter0Readback;
    uint8_t value = static_cast<uint8_t>(pit.counter0Toggle ? count >> 8 : count);
    pit.counter0Toggle ^= 1;
    return value;
}

void pitCounterWrite(PitState& pit, int number, uint8_t value) {
    PitCounter& counter = pitCounter(pit, number);
    if (counter.state & PitLowByteNext) {
        counter.programmed = static_cast<uint16_t>((counter.programmed & 0xFF00) | value);
        counter.state &= ~PitLowByteNext;
        if (counter.modeField == ModeField0) {
            counter.state |= PitHighByteNext;
            counter.running = counter.programmed;
        } else if (counter.modeField == ModeField4) {
            counter.running = counter.programmed;
        }
    } else if (counter.state & PitHighByteNext) {
        counter.programmed = static_cast<uint16_t>((counter.programmed & 0x00FF) | value << 8);
        counter.running = counter.programmed;
        counter.state &= ~PitHighByteNext;
        if (counter.modeField == ModeField0) counter.state |= PitLowByteNext;
    }
}

// With neither byte due, a read gives 0xFF, the idle level of the data bus.
uint8_t pitCounterRead(PitState& pit, int number) {
    PitCounter& counter = pitCounter(pit, number);
    uint8_t value = 0xFF;
    if (counter.state & PitLowByteNext) {
        value = static_cast<uint8_t>(counter.running & 0xFF);
        counter.state &= ~PitLowByteNext;
        if (counter.modeField == ModeField0) counter.state |= PitHighByteNext;
    } else if (counter.state & PitHighByteNext) {
        value = static_cast<uint8_t>((counter.running >> 8) & 0xFF);
        counter.state &= ~PitHighByteNext;
        if (counter.modeField == ModeField0) counter.state |= PitLowByteNext;
    }
    if (counter.state == 0 && counter.modeField == ModeField4)
        counter.state = PitLowByteNext | PitHighByteNext;
    return value;
}

bool pitClockCounters(PitState& pit) {
    PitCounter& counter1 = pit.counters[0];
    if (counter1.running == 0) return false;
    if (--counter1.running != 0) return false;
    if (counter1.modeField != ModeField0) counter1.running = counter1.programmed;
    PitCounter& counter2 = pit.counters[1];
    if (--counter2.running != 0) return false;
    counter2.running = counter2.programmed;
    return true;
}

} // namespace tavelin
