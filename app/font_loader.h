#pragma once

#include "host/host_services.h"

#include <cstdint>
#include <span>
#include <string>

namespace tavelin {

inline constexpr const char* FontOpenTitle = "Načtení souboru fontů";
inline constexpr const char* FontDefaultExtension = "fon";
inline constexpr const char* FontErrorCaption = "Chyba!";
inline constexpr const char* FontErrorText = "Chyba při práci se souborem!";

// "&Load font": the MZ-700 text display's character patterns from a file that the user chooses.
// A font file is a plain image of the CGRAM, 512 patterns of 8 bytes; its first 4096 bytes are
// read from the CGRAM's first byte on, and the rest of the CGRAM keeps its patterns. A file that
// cannot be opened or read in full gives the warning box; the CGRAM then holds what was read.
// fontPath is the file chosen last, proposed again by the next use; a reset reloads the CGRAM
// from the character ROM's file.
class FontLoader {
public:
    void load(std::span<uint8_t, 4096> cgRam, HostServices& host);
    const std::string& fontPath() const { return fontPath_; }

private:
    std::string fontPath_;
};

} // namespace tavelin
