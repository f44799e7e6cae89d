#include "storage/disk_time.h"
#include "storage/floppy.h"

namespace tavelin {

namespace {

// Command groups, by the high four bits of the command byte.
constexpr uint8_t Restore = 0x00;
constexpr uint8_t Seek = 0x10;
constexpr uint8_t Step = 0x20;
constexpr uint8_t StepIn = 0x40;
constexpr uint8_t StepOut = 0x60;
constexpr uint8_t ReadSector = 0x80;
constexpr uint8_t WriteSector = 0xA0;
constexpr uint8_t ReadAddress = 0xC0;
constexpr uint8_t ForceInterrupt = 0xD0;
constexpr uint8_t ReadTrack = 0xE0;
constexpr uint8_t WriteTrack = 0xF0;

constexpr uint8_t UpdateTrack = 0x10; // step commands: the track register follows the head
constexpr uint8_t HeadLoad = 0x08;    // type I commands
constexpr uint8_t Multiple = 0x10;    // sector commands

// Track layout marks of WRITE TRACK.
constexpr uint8_t IdAddressMark = 0xFE;
constexpr uint8_t DataAddressMark = 0xFB;
constexpr uint8_t FirstControlByte = 0xF5; // this and above end a data field

// The format (WRITE TRACK) states: waiting for an ID field, its four bytes and the byte after
// them, waiting for the data field, inside the data field.
enum FormatState : uint8_t {
    SeekId,
    IdTrack,
    IdSide,
    IdSector,
    IdLength,
    IdEnd,
    SeekData,
    DataField,
};

constexpr uint32_t LastImageByte = FloppyImageSize - 1;

// Byte n of the current sector; offsets outside the image address its last byte.
uint32_t imageOffset(const FdcRegisters& fdc, const DiskLatchState& latches, uint32_t n) {
    int64_t offset = ((int64_t{fdc.headTrack} * FloppySides + (latches.side & 1)) * FloppySectors +
                      fdc.sector - 1) *
                         FloppySectorSize +
                     n;
    if (offset < 0 || offset >= static_cast<int64_t>(FloppyImageSize)) return LastImageByte;
    return static_cast<uint32_t>(offset);
}

uint32_t stepOut(uint32_t track) {
    return track == 0 ? 0 : track - 1;
}

void typeIEnd(FdcRegisters& fdc, uint8_t command) {
    fdc.busyTimeMs = 1;
    if (command & HeadLoad) fdc.status = FdcHeadLoaded | FdcBusy;
}

// The current sector transfer moves on by a byte; at the end of a sector it goes on with the
// next one or ends.
void countTransferredByte(FdcRegisters& fdc) {
    if (--fdc.byteCounter != 0) return;
    if (fdc.multiple) {
        fdc.byteCounter = FloppySectorSize;
        ++fdc.sector;
    } else {
        fdc.dataRequest = 0;
        fdc.status &= ~FdcBusy;
    }
}

bool transferOpen(const FdcRegisters& fdc) {
    return fdc.multiple || fdc.byteCounter != 0;
}

void formatStep(FloppyState& fd, DiskLatchState& latches, uint8_t value) {
    FdcRegisters& fdc = fd.fdc;
    switch (fdc.formatState) {
    case SeekId:
        if (value == IdAddressMark) fdc.formatState = IdTrack;
        break;
    case IdTrack:
        fdc.track = fdc.headTrack = value;
        fdc.formatState = IdSide;
        break;
    case IdSide:
        latches.side = value; // the controller's own value: no complement here
        fdc.formatState = IdSector;
        break;
    case IdSector:
        fdc.sector = value;
        fdc.formatState = IdLength;
        break;
    case IdLength: fdc.formatState = IdEnd; break;
    case IdEnd: fdc.formatState = SeekData; break;
    case SeekData:
        if (value == DataAddressMark) {
            fdc.formatDataIndex = 0;
            fdc.formatState = DataField;
        }
        break;
    default:
        if (value >= FirstControlByte) {
            fdc.formatDataIndex = 0;
            fdc.formatState = SeekId;
            break;
        }
        fd.image[imageOffset(fdc, latches, fdc.formatDataIndex)] = static_cast<uint8_t>(~value);
        ++fdc.formatDataIndex;
        fd.changed = true;
        break;
    }
}

} // namespace

void fdcReset(FloppyState& fd) {
    uint32_t formatDataIndex = fd.fdc.formatDataIndex;
    fd.fdc = FdcRegisters{};
    fd.fdc.formatDataIndex = formatDataIndex;
}

void fdcCommand(FloppyState& fd, uint8_t command) {
    FdcRegisters& fdc = fd.fdc;
    fdc.command = command;
    fdc.byteCounter = 0;
    fdc.fdcCommandTStates = 0;
    fdc.status = FdcBusy;
    fdc.multiple = false;
    bool update = command & UpdateTrack;
    switch (command & 0xF0) {
    case Restore:
        fdc.track = fdc.headTrack = 0;
        typeIEnd(fdc, command);
        break;
    case Seek:
        fdc.track = fdc.headTrack = fdc.data;
        typeIEnd(fdc, command);
        break;
    case Step:
    case Step | 0x10:
        if (update) fdc.track = fdc.stepIn ? fdc.track + 1 : stepOut(fdc.track);
        fdc.headTrack = fdc.stepIn ? fdc.headTrack + 1 : stepOut(fdc.headTrack);
        typeIEnd(fdc, command);
        break;
    case StepIn:
    case StepIn | 0x10:
        if (update) ++fdc.track;
        ++fdc.headTrack;
        fdc.stepIn = true;
        typeIEnd(fdc, command);
        break;
    case StepOut:
    case StepOut | 0x10:
        if (update) fdc.track = stepOut(fdc.track);
        fdc.headTrack = stepOut(fdc.headTrack);
        fdc.stepIn = false;
        typeIEnd(fdc, command);
        break;
    case ReadSector:
    case ReadSector | 0x10:
        fdc.multiple = command & Multiple;
        fdc.dataRequest = FdcDataRequest;
        fdc.busyTimeMs = 1;
        fdc.byteCounter = FloppySectorSize;
        break;
    case WriteSector:
    case WriteSector | 0x10:
        fdc.multiple = command & Multiple;
        fdc.busyTimeMs = 1;
        fdc.byteCounter = FloppySectorSize;
        fdc.status = FdcBusy | FdcDataRequest;
        break;
    case ReadAddress:
        // No ID bytes are delivered; both registers show the head's track.
        fdc.track = fdc.headTrack;
        fdc.sector = fdc.headTrack;
        break;
    case ForceInterrupt:
        fdc.status = 0;
        fdc.byteCounter = 0;
        fdc.formatting = false;
        break;
    case ReadTrack: break; // no bytes are delivered
    case WriteTrack:
        fdc.formatting = true;
        fdc.formatState = SeekId;
        fdc.formatByteCount = 0;
        break;
    }
}

uint8_t fdcStatus(FloppyState& fd) {
    FdcRegisters& fdc = fd.fdc;
    bool done = diskMilliseconds(fdc.fdcCommandTStates) > fdc.busyTimeMs;
    uint8_t s = fdc.status;
    // Type I commands: once done the head shows as loaded, unless the command loaded it itself.
    auto typeIDone = [&] {
        if (!done) return;
        s &= ~FdcBusy;
        if (!(fdc.command & HeadLoad)) s |= FdcHeadLoaded;
    };
    switch (fdc.command & 0xF0) {
    case Restore:
        typeIDone();
        s |= FdcTrack0;
        break;
    case Seek:
    case Step:
    case Step | 0x10:
    case StepOut:
    case StepOut | 0x10:
        typeIDone();
        if (fdc.headTrack == 0) s |= FdcTrack0;
        break;
    case StepIn:
    case StepIn | 0x10: typeIDone(); break;
    case ReadSector:
    case ReadSector | 0x10:
        s &= FdcBusy | FdcDataRequest;
        if (done) s |= fdc.dataRequest;
        break;
    case WriteSector:
    case WriteSector | 0x10:
        s &= FdcBusy | FdcDataRequest;
        if (done) s |= FdcDataRequest;
        break;
    case ReadAddress: fdc.status &= ~FdcBusy; break;
    case ForceInterrupt: fdc.status = 0; break;
    case ReadTrack: s |= FdcDataRequest; break;
    case WriteTrack:
        s |= FdcDataRequest;
        // A track holds a little under 6,000 bytes: beyond them the format is over.
        if (fdc.formatByteCount > 5950) {
            fdc.formatting = false;
            s &= ~FdcBusy;
        }
        break;
    }
    return s;
}

void fdcSetTrack(FloppyState& fd, uint8_t value) {
    fd.fdc.track = fd.fdc.headTrack = value;
}

uint8_t fdcTrack(const FloppyState& fd) {
    return static_cast<uint8_t>(fd.fdc.track);
}

void fdcSetSector(FloppyState& fd, uint8_t value) {
    fd.fdc.sector = value;
}

uint8_t fdcSector(FloppyState& fd) {
    fd.fdc.status &= ~FdcBusy;
    return static_cast<uint8_t>(fd.fdc.sector);
}

void fdcWriteData(FloppyState& fd, DiskLatchState& latches, uint8_t value) {
    FdcRegisters& fdc = fd.fdc;
    if (fdc.formatting) {
        formatStep(fd, latches, value);
        ++fdc.formatByteCount;
        return;
    }
    if (!transferOpen(fdc) || (fdc.command & 0xE0) == ReadSector) {
        fdc.data = value;
        return;
    }
    uint32_t n = FloppySectorSize - fdc.byteCounter;
    fd.image[imageOffset(fdc, latches, n)] = static_cast<uint8_t>(~value);
    fd.changed = true;
    countTransferredByte(fdc);
}

uint8_t fdcReadData(FloppyState& fd, const DiskLatchState& latches) {
    FdcRegisters& fdc = fd.fdc;
    if (!transferOpen(fdc)) return fdc.data;
    uint32_t n = FloppySectorSize - fdc.byteCounter;
    uint8_t result = static_cast<uint8_t>(~fd.image[imageOffset(fdc, latches, n)]);
    countTransferredByte(fdc);
    return result;
}

} // namespace tavelin
