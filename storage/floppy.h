#pragma once

#include "devices/disk_latches.h"
#include "storage/disk_time.h"
#include "storage/image_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tavelin {

// One floppy drive behind a controller of the WD179x family, at ports D8 (command and status),
// D9 (track), DA (sector) and DB (data); the drive and side select latches are at DC and DD.
// The controller's data bus is inverting: the port map hands it the complement of every byte
// the processor writes and gives the processor the complement of every byte it presents. Here
// everything is in the controller's values.
//
// Commands change the registers at once; only the busy and data-request bits of the status
// wait for the busy time, measured in T-states since the command. Sector bytes move one at a
// time through the data register between the processor and the disk image, which holds each
// byte as the processor sees it at port DB. There is no index pulse, no CRC and no error.
// A machine reset clears the controller but keeps the image.

inline constexpr const char* FloppyImageFile = "FDisk.bin";
inline constexpr int FloppyTracks = 40;
inline constexpr int FloppySides = 2;
inline constexpr int FloppySectors = 16; // numbered 1 to 16
inline constexpr int FloppySectorSize = 256;
// In the order track, side, sector, byte.
inline constexpr size_t FloppyImageSize =
    size_t{FloppyTracks} * FloppySides * FloppySectors * FloppySectorSize;
static_assert(FloppyImageSize == 327'680);

// Status bits.
inline constexpr uint8_t FdcBusy = 0x01;
inline constexpr uint8_t FdcDataRequest = 0x02;
inline constexpr uint8_t FdcTrack0 = 0x04;
inline constexpr uint8_t FdcHeadLoaded = 0x20;

// The controller's registers and its progress through a command; all 0 after a reset except
// the format data index.
struct FdcRegisters {
    uint8_t command;            // last command byte
    uint8_t status;             // stored status (FdcBusy ...)
    uint32_t track;             // track register (D9 shows its low byte)
    uint32_t headTrack;         // the track the head is on: the image offset uses it
    uint32_t sector;            // sector register (DA shows its low byte)
    uint8_t data;               // last byte written to DB outside a transfer
    uint16_t byteCounter;       // bytes left in the sector being transferred, 0 when none
    bool multiple;              // the sector command goes on with the next sector
    uint8_t dataRequest;        // 0 or FdcDataRequest: added to the READ SECTOR status
    uint8_t busyTimeMs;         // 1 after type I and sector commands
    uint32_t fdcCommandTStates; // T-states since the last command, advanced by the scheduler
    bool stepIn;                // STEP goes to higher tracks
    bool formatting;            // WRITE TRACK takes the bytes written to DB
    uint8_t formatState;        // position in the track layout, 0-7
    uint32_t formatByteCount;   // bytes written since WRITE TRACK
    uint32_t formatDataIndex;   // bytes of the current sector's data field written

    friend bool operator==(const FdcRegisters&, const FdcRegisters&) = default;
};

struct FloppyState {
    FdcRegisters fdc;
    bool changed; // a sector or format write happened since the image was loaded
    uint8_t image[FloppyImageSize];

    friend bool operator==(const FloppyState&, const FloppyState&) = default;
};

void fdcReset(FloppyState& fd);

// OUT D8 and IN D8.
void fdcCommand(FloppyState& fd, uint8_t command);
uint8_t fdcStatus(FloppyState& fd);

// D9: writing sets the track register and the head's track.
void fdcSetTrack(FloppyState& fd, uint8_t value);
uint8_t fdcTrack(const FloppyState& fd);

// DA: reading also clears the busy bit.
void fdcSetSector(FloppyState& fd, uint8_t value);
uint8_t fdcSector(FloppyState& fd);

// DB. The side comes from bit 0 of the side latch; WRITE TRACK sets the latch from the side
// number of each sector's ID field.
void fdcWriteData(FloppyState& fd, DiskLatchState& latches, uint8_t value);
uint8_t fdcReadData(FloppyState& fd, const DiskLatchState& latches);

// The T-states of a scheduler slice, counted towards the busy time. Inline: the scheduler
// calls it at every slice end, which a halted processor reaches every 4 T-states.
inline void fdcAddTime(FloppyState& fd, uint32_t tStates) {
    addDiskTime(fd.fdc.fdcCommandTStates, tStates);
}

// At start-up: the image from the file, 0xFF where the file has no data; all 0xFF when the file
// is there but cannot be read, which the result tells.
ImageLoad fdLoadImage(FloppyState& fd, const std::filesystem::path& path);
// At exit, when the image was changed: the whole image written back; a longer file keeps what
// it holds beyond the image. False when the file could not be written; then the old file is as
// it was and the image stays marked changed.
bool fdSaveImage(FloppyState& fd, const std::filesystem::path& path);

} // namespace tavelin
