#pragma once

namespace tavelin {

struct MachineBus;

inline constexpr const char* MonitorRomFile = "MZ700a.rom";
inline constexpr const char* UpperRomFile = "9Z_504M.rom";
inline constexpr const char* Mz700MonitorRomFile = "MZ700.rom";
inline constexpr const char* CgRomFile = "CGROM.fon";

inline constexpr const char* ErrorCaption = "Chyba!";
inline constexpr const char* RomLoadErrorText = "Chyba při nahrávání souboru!";

// Reloads the monitor ROM and, unless the MZ-700 mode setting is on, the upper ROM. A missing
// file gives a warning box and stops the loading; a short file leaves the image's tail as it was.
void loadRoms(MachineBus bus);

// Reloads the character generator ROM and copies it into the character pattern RAM.
void loadCgRom(MachineBus bus);

} // namespace tavelin
