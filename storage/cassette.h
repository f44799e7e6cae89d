#pragma once

namespace tavelin {

// The cassette traps: the monitor's four tape routines begin with ED FA, ED FB, ED FC and ED FD,
// which call these. Each moves one whole block between a host file and emulated memory and
// returns true on success; the processor reports a failure in the carry flag.
bool cmtReadHeader();
bool cmtReadData();
bool cmtWriteHeader();
bool cmtWriteData();

} // namespace tavelin
