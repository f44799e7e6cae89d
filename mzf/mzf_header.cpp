#include "mzf/mzf_header.h"

#include <algorithm>

namespace tavelin {

MzfHeader MzfHeader::fromBytes(std::span<const uint8_t> data) {
    MzfHeader header;
    std::copy_n(data.begin(), std::min(data.size(), Size), header.bytes.begin());
    return header;
}

uint8_t sharpToAscii(uint8_t code) {
    // Sharp codes 0x92-0xBD; 0 marks a code that passes unchanged.
    static constexpr uint8_t Table[0xBE - 0x92] = {
        'e', 0,   0,   0,   't', 'g', 'h', 0, 'b', 'x', 'd', 'r',  'p', 'c', // 92-9F
        'q', 'a', 'z', 'w', 's', 'u', 'i', 0, 0,   'k', 'f', 'v',  0,   0,   // A0-AD
        0,   'j', 'n', 0,   0,   'm', 0,   0, 0,   'o', 'l', 0x8E, 0,   0,   // AE-BB
        0,   'y',                                                            // BC-BD
    };
    if (code < 0x92 || code > 0xBD) return code;
    uint8_t mapped = Table[code - 0x92];
    return mapped ? mapped : code;
}

std::string shownFileName(const MzfHeader& header) {
    std::string name;
    for (uint8_t byte : header.fileName()) {
        uint8_t shown = sharpToAscii(byte);
        if (byte == 0x0D || shown == 0x00) break;
        name += static_cast<char>(shown);
    }
    return name;
}

std::string_view attributeName(uint8_t attribute) {
    return AttributeNames.substr(std::min<size_t>(attribute, 9) * 3, 3);
}

std::string_view kindDescription(uint8_t attribute, uint16_t loadAddress) {
    switch (attribute) {
    case 1: return "(ML programm)\n";
    case 2: return "(MZ-80 BASIC programm)\n";
    case 3: return "(MZ-80 data file)\n";
    case 4: return "(MZ-700 data file)\n";
    case 5: return loadAddress != 0 ? "(MZ-700 BASIC programm)\n" : "(MZ-800 BASIC programm)\n";
    default: return {};
    }
}

} // namespace tavelin
