#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace tavelin {

// The printer port: FF latches a data byte, a rising edge of the strobe (bit 7 of FE) prints it
// to the output file, and IN FE bit 0 tells that a byte was printed since the last read.
struct PrinterState {
    uint8_t data;        // last byte written to FF
    uint8_t control;     // last byte written to FE; bit 7 is the strobe
    uint8_t acknowledge; // a byte was printed since the last IN FE

    friend bool operator==(const PrinterState&, const PrinterState&) = default;
};

// The file the printer prints to, "PRNfile.bin" in the image folder. It is opened by the first
// OUT FE of the run, for appending: a run's printout follows what earlier runs printed, and
// nothing that is already in the file is lost. It stays open across resets until close. A file
// that cannot be opened is silent: the next OUT FE tries again. Only a regular file is printed
// to: a FIFO, a folder or a device in its place counts as a file that cannot be opened.
class PrinterOutput {
public:
    explicit PrinterOutput(std::filesystem::path path) : path_(std::move(path)) {}
    ~PrinterOutput() { close(); }
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;

    // Opens the file when it is not open yet; false when it cannot be opened.
    bool ready();
    void print(uint8_t byte);
    void close();

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

// Machine reset, in its two steps; the file stays open.
void printerResetAcknowledge(PrinterState& printer);
void printerResetLatches(PrinterState& printer);

void printerData(PrinterState& printer, uint8_t value);
void printerControl(PrinterState& printer, PrinterOutput& output, uint8_t value);

// Bit 0: a byte was printed since the last read, which clears it.
uint8_t printerStatus(PrinterState& printer);

} // namespace tavelin
