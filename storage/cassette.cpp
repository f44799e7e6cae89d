#include "storage/cassette.h"

#include "files/file_replacement.h"
#include "files/printable_text.h"
#include "files/regular_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>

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

// A save that did not complete: the old file stays as it was, and the box says so.
bool notSaved(HostServices& host, TapeDeck& deck) {
    deck.recording.reset();
    deck.unsavedTapes.push_back(deck.tapeFileName);
    host.warningBox(TapeErrorCaption, TapeNotSavedText, BeepKind::Information, deck.tapeFileName);
    return false;
}

bool readFully(std::FILE* file, std::span<uint8_t> into) {
    return std::fread(into.data(), 1, into.size(), file) == into.size();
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
    cmtEndRecording(deck);
    if (!chooseTapeFile(FileDialogKind::Save, deck, host)) return false;
    deck.recording = std::make_unique<FileReplacement>(deck.tapeFileName);
    if (deck.recording->create() &&
        deck.recording->write(mainRam.subspan(TapeHeaderBuffer, MzfHeader::Size)))
        return true;
    return notSaved(host, deck);
}

bool cmtWriteData(MainRamView mainRam, TapeBlock block, TapeDeck& deck, HostServices& host) {
    if (deck.tapeFileName.empty()) return reportError(host, deck);
    std::unique_ptr<FileReplacement> file = std::move(deck.recording);
    // Without a header of its own the block goes behind what the tape holds already.
    if (!file) {
        file = std::make_unique<FileReplacement>(deck.tapeFileName);
        if (!file->create() || !file->copyOldTail(0)) return notSaved(host, deck);
    }
    BlockPieces pieces = blockPieces(mainRam, block);
    bool written =
        file->write(pieces.first) && file->write(pieces.second) && file->close() && file->commit();
    return written || notSaved(host, deck);
}

void cmtEndRecording(TapeDeck& deck) {
    if (!deck.recording) return;
    deck.recording.reset();
    deck.unsavedTapes.push_back(deck.tapeFileName);
    std::fprintf(stderr, "Tavelin: the tape file %s was not saved: its data never came\n",
                 printableText(deck.tapeFileName).c_str());
}

} // namespace tavelin
