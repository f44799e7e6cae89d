#include "devices/printer.h"

#include "files/regular_file.h"

namespace tavelin {

namespace {

constexpr uint8_t Strobe = 0x80;

} // namespace

bool PrinterOutput::ready() {
    if (!file_) file_ = openRegularFile(path_, "ab");
    return file_ != nullptr;
}

void PrinterOutput::print(uint8_t byte) {
    std::fputc(byte, file_);
    std::fflush(file_);
}

void PrinterOutput::close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

void printerResetAcknowledge(PrinterState& printer) {
    printer.acknowledge = 0;
}

void printerResetLatches(PrinterState& printer) {
    printer.data = 0;
    printer.control = 0;
}

void printerData(PrinterState& printer, uint8_t value) {
    printer.data = value;
}

void printerControl(PrinterState& printer, PrinterOutput& output, uint8_t value) {
    if (output.ready() && (value & Strobe) && !(printer.control & Strobe)) {
        output.print(printer.data);
        printer.acknowledge = 1;
    }
    printer.control = value;
}

uint8_t printerStatus(PrinterState& printer) {
    uint8_t status = printer.acknowledge;
    printer.acknowledge = 0;
    return status;
}

} // namespace tavelin
