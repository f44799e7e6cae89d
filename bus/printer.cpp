#include "bus/printer.h"

#include "bus/rom_images.h"

#include <cstdio>

namespace tavelin {

namespace {

constexpr uint8_t Strobe = 0x80;

// Opened for appending: a run's printout follows what earlier runs printed, and nothing that is
// already in the file is lost.
std::FILE* Output = nullptr;

} // namespace

void printerPowerOn() {
    printerClose();
    Printer = PrinterState{};
}

void printerResetAcknowledge() {
    Printer.acknowledge = 0;
}

void printerResetLatches() {
    Printer.data = 0;
    Printer.control = 0;
}

void printerData(uint8_t value) {
    Printer.data = value;
}

void printerControl(uint8_t value) {
    if (!Output) Output = std::fopen(imagePath(PrinterFile).c_str(), "ab");
    if (!Output) {
        // Silent: the next OUT FE tries again.
        Printer.control = value;
        return;
    }
    if ((value & Strobe) && !(Printer.control & Strobe)) {
        std::fputc(Printer.data, Output);
        std::fflush(Output);
        Printer.acknowledge = 1;
    }
    Printer.control = value;
}

uint8_t printerStatus() {
    uint8_t status = Printer.acknowledge;
    Printer.acknowledge = 0;
    return status;
}

void printerClose() {
    if (!Output) return;
    std::fclose(Output);
    Output = nullptr;
}

} // namespace tavelin
