#include "storage/cassette.h"

namespace tavelin {

// No tape transfer exists yet: every routine reports a failure, which the monitor treats as a
// tape error.
bool cmtReadHeader(MainRamView, HostServices&) {
    return false;
}

bool cmtReadData(MainRamView, HostServices&) {
    return false;
}

bool cmtWriteHeader(MainRamView, HostServices&) {
    return false;
}

bool cmtWriteData(MainRamView, HostServices&) {
    return false;
}

} // namespace tavelin
