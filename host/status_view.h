#pragma once

#include <cstdint>
#include <string>

namespace tavelin {

// What the Status dialog shows: the machine as it was when the dialog opened. The memory mapping
// rows tell RAM from whatever else a page shows: ROM at 0000 and E000, the character ROM at 1000,
// in MZ-800 mode the VRAM at 8000, in MZ-700 mode the CGRAM at C000 and the text VRAM at D000.
struct StatusSnapshot {
    bool mz800;
    bool ram0000, ram1000, ram8000, ramC000, ramD000, ramE000;
    uint8_t displayMode; // 0-7
    uint8_t writeFormat;
    uint8_t readFormat;
    uint8_t imCode; // 0 after IM 0, 1 after ED 4E/6E, 2 after IM 1, 3 after IM 2
    bool iff1;
    uint8_t i;
    uint8_t pioVectorA, pioVectorB;
    uint8_t sioVector; // the quick disk SIO's write register 2 of channel B
};

// The texts of the dialog's fields, by control number.
struct StatusTexts {
    std::string systemMode;               // 1000
    std::string page0000;                 // 1001
    std::string page1000;                 // 1002
    std::string row3Start, row3End, row3; // 1017, 1018, 1003
    std::string row4Start, row4End, row4; // 1019, 1020, 1004
    std::string pageE000;                 // 1005
    std::string displayMode;              // 1012
    std::string writeFormat, readFormat;  // 1013, 1014
    std::string interrupt;                // 1016
    std::string vectorHigh;               // 1021: the I register
    std::string pioVectorA, pioVectorB;   // 1022, 1023
    std::string sioVector;                // 1024
};

StatusTexts statusTexts(const StatusSnapshot& status);

} // namespace tavelin
