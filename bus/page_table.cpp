/*
 * Builds the start-up memory state, in which every address reads zero from writable RAM.
 */
#include "bus/page_table.h"

#include <cstring>

namespace tavelin {

void memoryPowerOn() {
    std::memset(&Memory, 0, sizeof Memory);
    for (int page = 0; page < PageCount; ++page) setPage(page, mainRamPage(page), PageKind::Ram);
}

} // namespace tavelin
