#include "video/text_dump.h"

#include "video/text_screen.h"

namespace tavelin {

namespace {

// Display codes 00-FF, sixteen a line.
constexpr char DisplayCodeCharacters[] = " ABCDEFGHIJKLMNO"  // 00
                                         "PQRSTUVWXYZ....."  // 10
                                         "0123456789-=;/.,"  // 20
                                         "................"  // 30
                                         "}........?.....:"  // 40
                                         ".<[.]@.>.\\......" // 50
                                         ".!\"#$%&'()+*...." // 60
                                         "................"  // 70
                                         ".abcdefghijklmno"  // 80
                                         "pqrstuvwxyz....."  // 90
                                         "................"  // A0
                                         "............{..."  // B0
                                         "................"  // C0
                                         "................"  // D0
                                         "................"  // E0
                                         "................"; // F0
static_assert(sizeof DisplayCodeCharacters == 257);

} // namespace

char displayCodeCharacter(uint8_t code) {
    return DisplayCodeCharacters[code];
}

std::string textScreenDump(const uint8_t* textVram) {
    std::string text;
    for (int row = 0; row < TextRows; ++row) {
        std::string line;
        for (int column = 0; column < TextColumns; ++column) {
            int n = row * TextColumns + column;
            bool secondSet = textVram[TextAttributes + n] & 0x80;
            line += secondSet ? '.' : displayCodeCharacter(textVram[n]);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace tavelin
