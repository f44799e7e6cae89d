#pragma once

#include "storage/disk_time.h"
#include "storage/image_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tavelin {

// The quick disk drive on a Z80 SIO at ports F4 to F7: F4 and F6 are channel A's data and
// control (the data to and from the disk), F5 and F7 channel B's (the drive control; bit 7 of
// its WR5 runs the motor). The disk is one flat image that a single position runs through:
// every data byte read or written moves it on, and starting the motor brings it back to the
// start. The SIO is modelled only as far as the drive's protocol needs it: no interrupts, no
// CRC, no timing of single bytes. After the motor starts, a read waits 400 ms before the first
// block: a read later than that skips the five bytes of the lead-in.
//
// A machine reset returns the SIO and the position to their start but keeps the image, which is
// kept across runs in "QDisk.bin".

inline constexpr const char* QuickDiskImageFile = "QDisk.bin";
inline constexpr size_t QuickDiskImageSize = 61'455;

struct SioChannel {
    uint8_t wr[8];       // write registers 0-7 as last written
    uint8_t pointer;     // register selected by the last pointer byte
    bool pointerPending; // the next control access uses the pointer
    uint8_t rr0;         // status register 0 as kept between accesses
    uint8_t rr1;         // status register 1

    friend bool operator==(const SioChannel&, const SioChannel&) = default;
};

struct QuickDiskState {
    uint16_t position; // next byte to read or write; QuickDiskImageSize or more: past the end
    uint32_t clock;    // T-states since the last reset or motor start
    bool changed;      // a data byte was written since the image was loaded
    bool writing;      // a data byte was written since the last data read
    bool markPending;  // WR7 of channel A was written since the last data byte
    SioChannel a;
    SioChannel b;
    uint8_t dataB; // last byte written to F5
    uint8_t image[QuickDiskImageSize];

    friend bool operator==(const QuickDiskState&, const QuickDiskState&) = default;
};

void qdReset(QuickDiskState& qd);

// Ports F4 to F7.
uint8_t qdIn(QuickDiskState& qd, uint8_t port);
void qdOut(QuickDiskState& qd, uint8_t port, uint8_t value);

// The T-states of a scheduler slice; inline, as fdcAddTime.
inline void qdAddTime(QuickDiskState& qd, uint32_t tStates) {
    addDiskTime(qd.clock, tStates);
}

// At start-up: the image from the file, 0xFF where the file has no data; all 0xFF when the file
// is there but cannot be read, which the result tells.
ImageLoad qdLoadImage(QuickDiskState& qd, const std::filesystem::path& path);
// At exit, when the image was changed: the whole image written back; a longer file keeps what
// it holds beyond the image. False when the file could not be written; then the old file is as
// it was and the image stays marked changed.
bool qdSaveImage(QuickDiskState& qd, const std::filesystem::path& path);

} // namespace tavelin
