#include "host/status_view.h"

#include <cstdio>

namespace tavelin {

namespace {

std::string hexByte(uint8_t value, const char* format) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const char* displayModeText(const StatusSnapshot& status) {
    if (!status.mz800) return "40 x 25, 8 colors, (data, atr, CGRAM)";
    static constexpr const char* Modes[8] = {
        "320 x 200, 4 color (I,II)",  "320 x 200, 4 color (III,IV)",
        "320 x 200, 16 color (I-IV)", "?",
        "640 x 200, 2 color (I)",     "640 x 200, 2 color (III)",
        "640 x 200, 4 color (I,III)", "?",
    };
    return Modes[status.displayMode & 7];
}

// Bits 7-5 of the write format.
const char* writeModeName(uint8_t writeFormat) {
    static constexpr const char* Names[8] = {"SINGLE",  "EXOR",    "OR",   "RESET",
                                             "REPLACE", "REPLACE", "PSET", "PSET"};
    return Names[writeFormat >> 5];
}

// Bit 7 of the read format.
const char* readModeName(uint8_t readFormat) {
    return readFormat & 0x80 ? "SEARCH specified color" : "SINGLE color read";
}

std::string formatWithName(uint8_t value, const char* name) {
    return hexByte(value, "%02Xh") + " - " + name;
}

} // namespace

StatusTexts statusTexts(const StatusSnapshot& status) {
    StatusTexts t;
    t.systemMode = status.mz800 ? "MZ-800" : "MZ-700";
    t.page0000 = status.ram0000 ? "RAM" : "ROM";
    t.page1000 = status.ram1000 ? "RAM" : "CGROM";
    if (status.mz800) {
        t.row3Start = "8000 -";
        t.row3End = "BFFF:";
        t.row3 = status.ram8000 ? "RAM" : "VRAM";
        t.row4Start = t.row4End = t.row4 = " ";
    } else {
        t.row3Start = "C000 -";
        t.row3End = "CFFF:";
        t.row3 = status.ramC000 ? "RAM" : "CGRAM";
        t.row4Start = "D000 -";
        t.row4End = "DFFF:";
        t.row4 = status.ramD000 ? "RAM" : "VRAM";
    }
    t.pageE000 = status.ramE000 ? "RAM" : "ROM";
    t.displayMode = displayModeText(status);
    t.writeFormat = formatWithName(status.writeFormat, writeModeName(status.writeFormat));
    t.readFormat = formatWithName(status.readFormat, readModeName(status.readFormat));
    // IM 0 and the mode of ED 4E/6E both show as 0.
    int mode = status.imCode <= 1 ? 0 : status.imCode - 1;
    t.interrupt = "IM" + std::to_string(mode) + " - " + (status.iff1 ? "Enabled" : "Disabled");
    t.vectorHigh = hexByte(status.i, "%02X");
    t.pioVectorA = hexByte(status.pioVectorA, "%02Xh");
    t.pioVectorB = hexByte(status.pioVectorB, "%02Xh");
    t.sioVector = hexByte(status.sioVector, "%02Xh");
    return t;
}

} // namespace tavelin
