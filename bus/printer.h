#pragma once

#include <cstdint>

namespace tavelin {

inline constexpr const char* PrinterFile = "PRNfile.bin";

// The printer port: FF latches a data byte, a rising edge of the strobe (bit 7 of FE) prints it
// to "PRNfile.bin" in the image folder. The file is opened by the first OUT FE of the run and
// stays open, across resets, until printerClose.
struct PrinterState {
    uint8_t data;        // last byte written to FF
    uint8_t control;     // last byte written to FE; bit 7 is the strobe
    uint8_t acknowledge; // a byte was printed since the last IN FE
};

inline PrinterState Printer{};

// Program start: latches cleared and no file open.
void printerPowerOn();

// Machine reset, in its two steps; the file stays open.
void printerResetAcknowledge();
void printerResetLatches();

void printerData(uint8_t value);
void printerControl(uint8_t value);

// Bit 0: a byte was printed since the last read, which clears it.
uint8_t printerStatus();

void printerClose();

} // namespace tavelin
