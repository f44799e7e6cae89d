#pragma once

#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "video/video_state.h"

namespace tavelin {

// What the display needs of the rest of the machine at this moment.
inline VideoContext videoContext(Machine& m, HostServices& host) {
    return {host, m.memory.TextVram, m.memory.CgRam, m.mode == MachineModeValue::Mz800};
}

inline VideoContext videoContext(MachineBus bus) {
    return videoContext(bus.m, bus.links.host);
}

} // namespace tavelin
