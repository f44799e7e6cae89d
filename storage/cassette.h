#pragma once

#include "host/host_services.h"

#include <cstdint>
#include <span>

namespace tavelin {

// The cassette traps: the monitor's four tape routines begin with ED FA, ED FB, ED FC and ED FD,
// which call these. Each moves one whole block between a host file, chosen in the host's file
// dialog, and the main RAM, and returns true on success; the processor reports a failure in the
// carry flag.
using MainRamView = std::span<uint8_t, 65536>;

bool cmtReadHeader(MainRamView mainRam, HostServices& host);
bool cmtReadData(MainRamView mainRam, HostServices& host);
bool cmtWriteHeader(MainRamView mainRam, HostServices& host);
bool cmtWriteData(MainRamView mainRam, HostServices& host);

} // namespace tavelin
