#include "app/dialog_data.h"

namespace tavelin {

namespace {

bool ramAt(const Machine& m, int page) {
    return m.pages[page].kind == PageKind::Ram;
}

} // namespace

StatusSnapshot statusSnapshot(const Machine& m) {
    const GdgState& gdg = m.video.gdg;
    return {
        .mz800 = m.mode == MachineModeValue::Mz800,
        .ram0000 = ramAt(m, 0x0),
        .ram1000 = ramAt(m, 0x1),
        .ram8000 = ramAt(m, 0x8),
        .ramC000 = ramAt(m, 0xC),
        .ramD000 = ramAt(m, 0xD),
        .ramE000 = ramAt(m, 0xE),
        .displayMode = gdg.displayMode,
        .writeFormat = gdg.writeFormat,
        .readFormat = gdg.readFormat,
        .imCode = m.cpu.ImCode,
        .iff1 = m.cpu.IFF1 != 0,
        .i = m.cpu.I,
        .pioVectorA = m.pio.a.vector,
        .pioVectorB = m.pio.b.vector,
        .sioVector = m.quickDisk.b.wr[2],
    };
}

RegisterSnapshot registerSnapshot(const Z80State& z) {
    return {.AF = z.AF,
            .BC = z.BC,
            .DE = z.DE,
            .HL = z.HL,
            .SP = z.SP,
            .PC = z.PC,
            .AF_ = z.AF_,
            .BC_ = z.BC_,
            .DE_ = z.DE_,
            .HL_ = z.HL_,
            .IX = z.IX,
            .IY = z.IY,
            .I = z.I,
            .R = registerR(z)};
}

} // namespace tavelin
