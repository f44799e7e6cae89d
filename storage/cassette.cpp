#include "storage/cassette.h"

#include "files/regular_file.h"
#include "files/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin {

namespace {

struct PatchEntry {
    uint16_t address;
    uint8_t trap; // the second byte of ED xx
};

constexpr PatchEntry PatchTable[] = {
    {WriteHeaderEntry, 0xFC},
    {WriteDataEntry, 0xFD},
    {ReadHeaderEntry, 0xFA},
    {ReadDataEntry, 0xFB},
};

constexpr uint8_t Ret = 0xC9;
constexpr long DataOffset = MzfHeader::Size;

// A block that runs past 0xFFFF continues at 0x0000, as the monitor's own byte loop with its
// 16-bit pointer does; nothing outside the main RAM is read or written. The two pieces in
// order: from the address up to 0xFFFF, then from 0x0000.
struct BlockPieces {
    std::span<uint8_t> first;
    std::span<uint8_t> second;
};

BlockPieces blockPieces(MainRamView mainRam, TapeBlock block) {
    size_t firstSize = std::min<size_t>(block.size, mainRam.size() - block.address);
    return {mainRam.subspan(block.address, firstSize), mainRam.first(block.size - firstSize)};
}

FileDialogRequest tapeDialog(FileDialogKind kind, const TapeDeck& deck) {
    return {kind,
            kind == FileDialogKind::Open ? TapeOpenTitle : TapeSaveTitle,
            {{"soubory z kazety (*.MZF)", "*.mzf"}, {"všechny soubory (*.*)", "*.*"}},
            TapeDefaultExtension,
            deck.droppedFileName.empty() ? deck.tapeFileName : deck.droppedFileName};
}

// Asks for the tape file; false when the user cancelled, which keeps the earlier name.
bool chooseTapeFile(FileDialogKind kind, TapeDeck& deck, HostServices& host) {
    std::optional<std::string> path = host.fileDialog(tapeDialog(kind, deck));
    deck.droppedFileName.clear();
    if (!path) return false;
    deck.tapeFileName = std::move(*path);
    return true;
}

// The box concerns the current tape file.
bool reportError(HostServices& host, const TapeDeck& deck) {
    host.warningBox(TapeErrorCaption, TapeErrorText, BeepKind::Information, deck.tapeFileName);
    return false;
}

bool readFully(std::FILE* file, std::span<uint8_t> into) {
    return std::fread(into.data(), 1, into.size(), file) == into.size();
}

bool writeFully(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

void cmtPatchRom(MonitorRomView monitorRom, bool cmtPatch) {
    if (!cmtPatch) return;
    for (const PatchEntry& entry : PatchTable) {
        monitorRom[entry.address] = 0xED;
        monitorRom[entry.address + 1] = entry.trap;
        monitorRom[entry.address + 2] = Ret;
    }
}

bool cmtReadHeader(MainRamView mainRam, TapeDeck& deck, HostServices& host) {
    if (!chooseTapeFile(FileDialogKind::Open, deck, host)) return false;
    std::FILE* file = openRegularFile(deck.tapeFileName, "rb");
    if (!file) return reportError(host, deck);
    // A short file leaves the bytes it delivered in the buffer.
    bool complete = readFully(file, mainRam.subspan(TapeHeaderBuffer, MzfHeader::Size));
    std::fclose(file);
    return complete || reportError(host, deck);
}

bool cmtReadData(MainRamView mainRam, TapeBlock block, const TapeDeck& deck, HostServices& host) {
    std::FILE* file = openRegularFile(deck.tapeFileName, "rb");
    if (!file) return reportError(host, deck);
    BlockPieces pieces = blockPieces(mainRam, block);
    bool complete = std::fseek(file, DataOffset, SEEK_SET) == 0 && readFully(file, pieces.first) &&
                    readFully(file, pieces.second);
    std::fclose(file);
    return complete || reportError(host, deck);
}

bool cmtWriteHeader(MainRamView mainRam, TapeDeck& deck, HostServices& host) {
    if (!chooseTapeFile(FileDialogKind::Save, deck, host)) return false;
    // The new file replaces the old one only once it is whole on the disk.
    FileReplacement file(deck.tapeFileName);
    bool written = file.create() &&
                   file.write(mainRam.subspan(TapeHeaderBuffer, MzfHeader::Size)) && file.close() &&
                   file.commit();
    return written || reportError(host, deck);
}

bool cmtWriteData(MainRamView mainRam, TapeBlock block, const TapeDeck& deck, HostServices& host) {
    if (deck.tapeFileName.empty()) return reportError(host, deck);
    // The block is appended in place, so that each block costs only its own bytes however long
    // the tape grows. A write that fails cuts the file back to its old length: what it held
    // stays, and no half block is left at its end.
    int fd = openRegularFileDescriptor(deck.tapeFileName, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return reportError(host, deck);
    struct stat old;
    if (fstat(fd, &old) != 0) {
        close(fd);
        return reportError(host, deck);
    }
    BlockPieces pieces = blockPieces(mainRam, block);
    bool written = writeFully(fd, pieces.first) && writeFully(fd, pieces.second) && fsync(fd) == 0;
    if (!written) (void)ftruncate(fd, old.st_size);
    written = close(fd) == 0 && written;
    return written || reportError(host, deck);
}

} // namespace tavelin
