#include "app/setup.h"

#include "storage/ram_disk.h"

namespace tavelin {

void SetupDialog::run(Machine& m, HostServices& host) {
    SetupChoice opened = shown(m);
    if (std::optional<SetupChoice> chosen = host.setupDialog(opened))
        apply(m, host, opened, *chosen);
}

SetupChoice SetupDialog::shown(const Machine& m) {
    for (int entry = 0; entry < RamDiskSizeCount; ++entry)
        if (RamDiskSizes[entry].banks == m.ramDisk.bankCount) lastEntry_ = entry;
    return {lastEntry_, m.settings.mz700Mode, m.settings.mz700Switch, m.settings.cmtPatch};
}

void SetupDialog::apply(Machine& m, HostServices& host, const SetupChoice& shown,
                        const SetupChoice& chosen) {
    if (chosen.sizeEntry != shown.sizeEntry) {
        RamDiskState& rd = m.ramDisk;
        uint32_t banks = rd.bankCount;
        uint8_t mask = rd.bankMask;
        if (chosen.sizeEntry >= 0 && chosen.sizeEntry < RamDiskSizeCount) {
            banks = RamDiskSizes[chosen.sizeEntry].banks;
            mask = RamDiskSizes[chosen.sizeEntry].bankMask;
        }
        host.beep();
        rdResize(rd, banks, mask);
    }
    m.settings.mz700Mode = chosen.mz700Mode;
    m.settings.mz700Switch = chosen.mz700Switch;
    m.settings.cmtPatch = chosen.cmtPatch;
    host.beep();
}

} // namespace tavelin
