#include "host/debugger_view.h"

#include <cstdio>

namespace tavelin {

namespace {

// Where each bit of F puts its capitals in the flag string, bit 7 first.
struct FlagPlace {
    int position;
    const char* set;
};
constexpr FlagPlace FlagPlaces[8] = {{0, "S"}, {2, "Z"},    {4, "1"},  {6, "H"},
                                     {8, "1"}, {10, "P/V"}, {14, "N"}, {16, "C"}};

std::string hex(unsigned value, const char* format) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string flagString(uint8_t f) {
    std::string text = "s z 0 h 0 p/v n c";
    for (int bit = 7; bit >= 0; --bit) {
        if (!(f & (1 << bit))) continue;
        const FlagPlace& place = FlagPlaces[7 - bit];
        text.replace(static_cast<size_t>(place.position), std::char_traits<char>::length(place.set),
                     place.set);
    }
    return text;
}

std::array<std::string, RegisterFieldCount> registerTexts(const RegisterSnapshot& r) {
    auto word = [](uint16_t value) { return hex(value, "%04Xh"); };
    auto byte = [](uint8_t value) { return hex(value, "%02Xh"); };
    return {flagString(static_cast<uint8_t>(r.AF)),
            word(r.AF),
            word(r.BC),
            word(r.DE),
            word(r.HL),
            word(r.SP),
            word(r.PC),
            byte(r.R),
            word(r.AF_),
            word(r.BC_),
            word(r.DE_),
            word(r.HL_),
            word(r.IX),
            word(r.IY),
            byte(r.I)};
}

} // namespace tavelin
