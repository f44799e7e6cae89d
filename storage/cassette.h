#pragma once

#include "files/file_replacement.h"
#include "host/host_services.h"
#include "mzf/mzf_header.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavelin {

// The cassette recorder. The machine has no tape signal; instead, every reset with the "CMT
// patch" setting on writes trap instructions (ED FA-FD, then RET) over the entries of the
// monitor's four tape routines. Each trap moves one whole header or data block between a host
// MZF file, chosen in the host's file dialogs, and the main RAM, and returns true on success;
// the processor reports a failure in the carry flag. A save is written to a temporary file
// beside the tape, which replaces the old tape only once its data block is on the disk: a save
// that does not complete leaves the old file exactly as it was.
using MainRamView = std::span<uint8_t, 65536>;
using MonitorRomView = std::span<uint8_t, 4096>;

// The monitor keeps the tape header at 0x10F0-0x116F of the main RAM.
inline constexpr uint16_t TapeHeaderBuffer = 0x10F0;
inline constexpr uint16_t TapeBlockSizeAddress = TapeHeaderBuffer + MzfHeader::SizeOffset;
inline constexpr uint16_t TapeBlockAddressAddress = TapeHeaderBuffer + MzfHeader::LoadAddressOffset;

// The tape routines' entries in the monitor ROM.
inline constexpr uint16_t WriteHeaderEntry = 0x0436;
inline constexpr uint16_t WriteDataEntry = 0x0475;
inline constexpr uint16_t ReadHeaderEntry = 0x04D8;
inline constexpr uint16_t ReadDataEntry = 0x04F8;

inline constexpr const char* TapeOpenTitle = "Načtení CMT souboru";
inline constexpr const char* TapeSaveTitle = "Uložení CMT souboru";
inline constexpr const char* TapeDefaultExtension = "mzf";
inline constexpr const char* TapeErrorCaption = "Chyba!";
inline constexpr const char* TapeErrorText = "Chyba při práci se souborem!";
inline constexpr const char* TapeNotSavedText = "Chyba při práci se souborem! Soubor nebyl uložen.";

// The host side of the recorder, not emulated state: the current tape file. The open and save
// dialogs set it and propose it; a machine reset keeps it. A file dropped onto the window is
// proposed by the next dialog instead, once, whatever the user then chooses.
struct TapeDeck {
    std::string tapeFileName;    // TapeFileName; empty until a dialog chose a file
    std::string droppedFileName; // empty when no file was dropped since the last dialog
    // The save in progress: its header is in the temporary file, its data block is still to come.
    std::unique_ptr<FileReplacement> recording;
    // The tape files of this run whose save did not complete.
    std::vector<std::string> unsavedTapes;
};

// The size and the address of a data block, as the monitor's header holds them at
// 0x1102-0x1105; the caller reads them through the memory map.
struct TapeBlock {
    uint16_t size;
    uint16_t address;
};

// With cmtPatch on, writes the four traps into the monitor image; otherwise does nothing.
void cmtPatchRom(MonitorRomView monitorRom, bool cmtPatch);

// ED FA: the open dialog, then the file's first 128 bytes into the tape header buffer.
bool cmtReadHeader(MainRamView mainRam, TapeDeck& deck, HostServices& host);
// ED FB: block.size bytes from file offset 128 into the main RAM at block.address. Every call
// reads from offset 128 again. In both data operations a block that runs past 0xFFFF continues
// at 0x0000.
bool cmtReadData(MainRamView mainRam, TapeBlock block, const TapeDeck& deck, HostServices& host);
// ED FC: the save dialog, then the 128 bytes of the tape header buffer into a new temporary
// file beside the chosen one. A save still waiting for its data is given up.
bool cmtWriteHeader(MainRamView mainRam, TapeDeck& deck, HostServices& host);
// ED FD: block.size bytes of the main RAM from block.address behind the header just written, and
// the new file then replaces the old one. Without a header before it, the block is appended to
// the current tape file (created when it does not exist), again through a temporary file. A
// failed write leaves the file as it was, with the message that it was not saved.
bool cmtWriteData(MainRamView mainRam, TapeBlock block, TapeDeck& deck, HostServices& host);
// At the end of the run: a save whose data never came is given up, and the old file stays.
void cmtEndRecording(TapeDeck& deck);

} // namespace tavelin
