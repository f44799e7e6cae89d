#include "storage/quick_disk.h"

#include "storage/disk_time.h"
#include "storage/image_file.h"

#include <cstring>

namespace tavelin {

namespace {

constexpr uint8_t DataA = 0xF4;
constexpr uint8_t DataB = 0xF5;
constexpr uint8_t ControlA = 0xF6;

// RR0 bits.
constexpr uint8_t RxCharacterAvailable = 0x01;
constexpr uint8_t TxBufferEmpty = 0x04;
constexpr uint8_t Dcd = 0x08;
constexpr uint8_t SyncHunt = 0x10;
constexpr uint8_t Cts = 0x20;
constexpr uint8_t Rr0AfterReset = TxBufferEmpty | Dcd | Cts; // 0x2C
constexpr uint8_t Rr0DcdCleared = TxBufferEmpty | Cts;       // 0x24

constexpr uint8_t ReceiverEnable = 0x01; // WR3
constexpr uint8_t EnterHuntPhase = 0x10; // WR3
constexpr uint8_t Motor = 0x80;          // WR5 of channel B
// Where the position stands after a data byte read or written past the end of the disk.
constexpr uint16_t PastTheEnd = QuickDiskImageSize + 1;

// The drive needs this long after the motor starts before the first block passes the head; a
// read later than that finds the disk past its lead-in.
constexpr uint64_t LeadInMs = 400;
constexpr uint16_t LeadInBytes = 5;

bool onDisk(const QuickDiskState& qd) {
    return qd.position < QuickDiskImageSize;
}

// One byte at the position, which moves on; past the end of the disk the byte is lost.
void putByte(QuickDiskState& qd, uint8_t value) {
    if (onDisk(qd)) qd.image[qd.position] = value;
    ++qd.position;
}

// The end of a block the machine writes: WR6 and WR7 of channel A (the sync bytes) and 0x00.
void putTrailer(QuickDiskState& qd) {
    putByte(qd, qd.a.wr[6]);
    putByte(qd, qd.a.wr[7]);
    putByte(qd, 0x00);
}

uint8_t readData(QuickDiskState& qd) {
    if (diskMilliseconds(qd.clock) > LeadInMs && qd.position < LeadInBytes)
        qd.position = LeadInBytes;
    uint8_t result = 0xFF;
    if (onDisk(qd))
        result = qd.image[qd.position++];
    else
        qd.position = PastTheEnd;
    qd.writing = false;
    qd.a.rr0 &= ~RxCharacterAvailable;
    return result;
}

void writeData(QuickDiskState& qd, uint8_t value) {
    if (qd.markPending) {
        if (qd.writing) putTrailer(qd);
        qd.markPending = false;
    }
    if (onDisk(qd))
        qd.image[qd.position++] = value;
    else
        qd.position = PastTheEnd;
    qd.changed = true;
    qd.writing = true;
    qd.a.rr0 &= ~TxBufferEmpty;
}

// A byte for the register the pointer selected.
void writeRegisterA(QuickDiskState& qd, uint8_t value) {
    SioChannel& a = qd.a;
    a.pointerPending = false;
    a.wr[a.pointer] = value;
    if (a.pointer == 3 && (value & ReceiverEnable)) a.rr0 |= RxCharacterAvailable;
    if (a.pointer == 7) qd.markPending = true;
}

void writeRegisterB(QuickDiskState& qd, uint8_t value) {
    SioChannel& b = qd.b;
    b.pointerPending = false;
    switch (b.pointer) {
    case 2: break;
    case 5:
        if (!(b.wr[5] & Motor) && (value & Motor)) {
            qd.clock = 0;
            qd.position = 0;
        } else if ((b.wr[5] & Motor) && !(value & Motor)) {
            if (qd.position != 0 && qd.writing) putTrailer(qd);
            qd.writing = false;
            qd.markPending = false;
        }
        break;
    default: b.rr0 = Rr0DcdCleared; break; // DCD reads clear until the next status read
    }
    b.wr[b.pointer] = value;
}

// A byte at a control port: a register byte after a pointer, else a WR0 byte, whose low three
// bits select the register for the next byte. Of its commands only the CRC resets of channel A
// act.
void writeControl(QuickDiskState& qd, bool channelA, uint8_t value) {
    SioChannel& channel = channelA ? qd.a : qd.b;
    if (channel.pointerPending) {
        channelA ? writeRegisterA(qd, value) : writeRegisterB(qd, value);
        return;
    }
    if (value & 7) {
        channel.pointer = value & 7;
        channel.pointerPending = true;
    } else if (channelA && (value & 0xC0) != 0) {
        qd.a.rr0 = Rr0AfterReset;
    }
}

// Channel A's status. The receive and transmit bits set by a read show from the next read on:
// right after a data byte the first status read still reports no character, the second one.
uint8_t readControlA(QuickDiskState& qd) {
    SioChannel& a = qd.a;
    if (a.pointerPending) {
        a.pointerPending = false;
        return a.pointer == 1 ? a.rr1 : 0;
    }
    uint8_t result = a.rr0 & ~SyncHunt;
    if (!(a.wr[3] & EnterHuntPhase)) result |= SyncHunt;
    a.rr0 |= TxBufferEmpty;
    if (onDisk(qd)) a.rr0 |= RxCharacterAvailable;
    return result;
}

uint8_t readControlB(QuickDiskState& qd) {
    SioChannel& b = qd.b;
    if (b.pointerPending) {
        b.pointerPending = false;
        if (b.pointer == 1) return b.rr1;
        if (b.pointer == 2) return b.wr[2]; // the interrupt vector
        return 0;
    }
    b.rr0 |= Dcd;
    if (b.wr[3] & EnterHuntPhase)
        b.rr0 &= ~SyncHunt;
    else
        b.rr0 |= SyncHunt;
    return b.rr0;
}

} // namespace

void qdReset(QuickDiskState& qd) {
    for (SioChannel* channel : {&qd.a, &qd.b}) {
        std::memset(channel->wr, 0, sizeof channel->wr);
        channel->pointerPending = false;
        channel->rr0 = Rr0AfterReset;
        channel->rr1 = 0x01;
    }
    qd.position = 0;
    qd.clock = 0;
    qd.writing = false;
    qd.markPending = false;
}

uint8_t qdIn(QuickDiskState& qd, uint8_t port) {
    switch (port) {
    case DataA: return readData(qd);
    case DataB: return qd.dataB;
    case ControlA: return readControlA(qd);
    default: return readControlB(qd);
    }
}

void qdOut(QuickDiskState& qd, uint8_t port, uint8_t value) {
    switch (port) {
    case DataA: writeData(qd, value); break;
    case DataB: qd.dataB = value; break;
    case ControlA: writeControl(qd, true, value); break;
    default: writeControl(qd, false, value); break;
    }
}

ImageLoad qdLoadImage(QuickDiskState& qd, const std::filesystem::path& path) {
    std::memset(qd.image, 0xFF, sizeof qd.image);
    ImageLoad load = loadImageFile(path, qd.image);
    // What an unreadable file gave before its error is not the disk's: it stays blank.
    if (!load.writable()) std::memset(qd.image, 0xFF, sizeof qd.image);
    qd.changed = false;
    return load;
}

bool qdSaveImage(QuickDiskState& qd, const std::filesystem::path& path) {
    if (!qd.changed) return true;
    if (!replaceImageKeepingTail(path, qd.image)) return false;
    qd.changed = false;
    return true;
}

} // namespace tavelin
