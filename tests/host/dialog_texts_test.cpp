#include "host/debugger_view.h"
#include "host/status_view.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavelin;

namespace {

TEST(FlagString, PutsTheCapitalOfEachSetBitInItsPlace) {
    struct Case {
        uint8_t f;
        const char* text;
    };
    const Case cases[] = {
        {0x00, "s z 0 h 0 p/v n c"}, {0xFF, "S Z 1 H 1 P/V N C"}, {0x44, "s Z 0 h 0 P/V n c"},
        {0x80, "S z 0 h 0 p/v n c"}, {0x28, "s z 1 h 1 p/v n c"}, {0x13, "s z 0 H 0 p/v N C"},
    };
    for (const Case& c : cases) EXPECT_EQ(flagString(c.f), c.text) << int(c.f);
}

TEST(RegisterTexts, PairsAsFourHexDigitsAndBytesAsTwo) {
    RegisterSnapshot r{.AF = 0x1244,
                       .BC = 0xBC00,
                       .DE = 0x00DE,
                       .HL = 0xE000,
                       .SP = 0x10F0,
                       .PC = 0xABCD,
                       .AF_ = 0xFFFF,
                       .BC_ = 0x0001,
                       .DE_ = 0x2000,
                       .HL_ = 0x0300,
                       .IX = 0x4004,
                       .IY = 0x5005,
                       .I = 0x0F,
                       .R = 0x80};
    auto texts = registerTexts(r);
    auto at = [&texts](RegisterField field) { return texts[static_cast<size_t>(field)]; };
    EXPECT_EQ(at(RegisterField::Psw), "s Z 0 h 0 P/V n c"); // F of AF
    EXPECT_EQ(at(RegisterField::AF), "1244h");
    EXPECT_EQ(at(RegisterField::BC), "BC00h");
    EXPECT_EQ(at(RegisterField::DE), "00DEh");
    EXPECT_EQ(at(RegisterField::HL), "E000h");
    EXPECT_EQ(at(RegisterField::SP), "10F0h");
    EXPECT_EQ(at(RegisterField::PC), "ABCDh");
    EXPECT_EQ(at(RegisterField::R), "80h");
    EXPECT_EQ(at(RegisterField::AF_), "FFFFh");
    EXPECT_EQ(at(RegisterField::BC_), "0001h");
    EXPECT_EQ(at(RegisterField::DE_), "2000h");
    EXPECT_EQ(at(RegisterField::HL_), "0300h");
    EXPECT_EQ(at(RegisterField::IX), "4004h");
    EXPECT_EQ(at(RegisterField::IY), "5005h");
    EXPECT_EQ(at(RegisterField::I), "0Fh");
}

StatusSnapshot mz700Status() {
    return {.mz800 = false,
            .ram0000 = false,
            .ram1000 = true,
            .ram8000 = true,
            .ramC000 = true,
            .ramD000 = false,
            .ramE000 = false,
            .displayMode = 0,
            .writeFormat = 0,
            .readFormat = 0,
            .imCode = 0,
            .iff1 = false,
            .i = 0,
            .pioVectorA = 0,
            .pioVectorB = 0,
            .sioVector = 0};
}

TEST(StatusTexts, Mz700ModeShowsTheTextDisplayAndItsRows) {
    StatusSnapshot s = mz700Status();
    StatusTexts t = statusTexts(s);
    EXPECT_EQ(t.systemMode, "MZ-700");
    EXPECT_EQ(t.page0000, "ROM");
    EXPECT_EQ(t.page1000, "RAM");
    EXPECT_EQ(t.row3Start, "C000 -");
    EXPECT_EQ(t.row3End, "CFFF:");
    EXPECT_EQ(t.row3, "RAM");
    EXPECT_EQ(t.row4Start, "D000 -");
    EXPECT_EQ(t.row4End, "DFFF:");
    EXPECT_EQ(t.row4, "VRAM");
    EXPECT_EQ(t.pageE000, "ROM");
    EXPECT_EQ(t.displayMode, "40 x 25, 8 colors, (data, atr, CGRAM)");
    EXPECT_EQ(t.writeFormat, "00h - SINGLE");
    EXPECT_EQ(t.readFormat, "00h - SINGLE color read");
    EXPECT_EQ(t.interrupt, "IM0 - Disabled");

    s.ram0000 = s.ramD000 = s.ramE000 = true;
    s.ram1000 = s.ramC000 = false;
    t = statusTexts(s);
    EXPECT_EQ(t.page0000, "RAM");
    EXPECT_EQ(t.page1000, "CGROM");
    EXPECT_EQ(t.row3, "CGRAM");
    EXPECT_EQ(t.row4, "RAM");
    EXPECT_EQ(t.pageE000, "RAM");
}

TEST(StatusTexts, Mz800ModeShowsTheGraphicsAndBlanksTheFourthRow) {
    StatusSnapshot s = mz700Status();
    s.mz800 = true;
    s.ram8000 = false;
    StatusTexts t = statusTexts(s);
    EXPECT_EQ(t.systemMode, "MZ-800");
    EXPECT_EQ(t.row3Start, "8000 -");
    EXPECT_EQ(t.row3End, "BFFF:");
    EXPECT_EQ(t.row3, "VRAM");
    EXPECT_EQ(t.row4Start, " ");
    EXPECT_EQ(t.row4End, " ");
    EXPECT_EQ(t.row4, " ");
    s.ram8000 = true;
    EXPECT_EQ(statusTexts(s).row3, "RAM");

    const char* modes[8] = {"320 x 200, 4 color (I,II)",  "320 x 200, 4 color (III,IV)",
                            "320 x 200, 16 color (I-IV)", "?",
                            "640 x 200, 2 color (I)",     "640 x 200, 2 color (III)",
                            "640 x 200, 4 color (I,III)", "?"};
    for (uint8_t mode = 0; mode < 8; ++mode) {
        s.displayMode = mode;
        EXPECT_EQ(statusTexts(s).displayMode, modes[mode]) << int(mode);
    }
}

TEST(StatusTexts, FormatsNameTheirModes) {
    StatusSnapshot s = mz700Status();
    const std::pair<uint8_t, const char*> writes[] = {
        {0x00, "00h - SINGLE"}, {0x2F, "2Fh - EXOR"},    {0x41, "41h - OR"},
        {0x60, "60h - RESET"},  {0x83, "83h - REPLACE"}, {0xA3, "A3h - REPLACE"},
        {0xC0, "C0h - PSET"},   {0xFF, "FFh - PSET"},
    };
    for (auto [format, text] : writes) {
        s.writeFormat = format;
        EXPECT_EQ(statusTexts(s).writeFormat, text);
    }
    s.readFormat = 0x80;
    EXPECT_EQ(statusTexts(s).readFormat, "80h - SEARCH specified color");
    s.readFormat = 0x7F;
    EXPECT_EQ(statusTexts(s).readFormat, "7Fh - SINGLE color read");
}

TEST(StatusTexts, InterruptModeAndVectors) {
    StatusSnapshot s = mz700Status();
    const std::pair<uint8_t, const char*> modes[] = {
        {0, "IM0 - Enabled"}, {1, "IM0 - Enabled"}, {2, "IM1 - Enabled"}, {3, "IM2 - Enabled"}};
    s.iff1 = true;
    for (auto [code, text] : modes) {
        s.imCode = code;
        EXPECT_EQ(statusTexts(s).interrupt, text);
    }
    s.i = 0x0A;
    s.pioVectorA = 0xF0;
    s.pioVectorB = 0x02;
    s.sioVector = 0x5C;
    StatusTexts t = statusTexts(s);
    EXPECT_EQ(t.vectorHigh, "0A");
    EXPECT_EQ(t.pioVectorA, "F0h");
    EXPECT_EQ(t.pioVectorB, "02h");
    EXPECT_EQ(t.sioVector, "5Ch");
}

} // namespace
