#include "storage/cassette.h"

namespace tavelin {

// No tape transfer exists yet: every routine reports a failure, which the monitor treats as a
// tape error.
bool cmtReadHeader() {
    return false;
}

bool cmtReadData() {
    return false;
}

bool cmtWriteHeader() {
    return false;
}

bool cmtWriteData() {
    return false;
}

} // namespace tavelin
