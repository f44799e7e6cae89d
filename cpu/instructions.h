#pragma once

#include <cstdint>

namespace tavelin {

// The pages behind the prefix bytes. Each reads its own further bytes at PC.
void executeCbPage();                     // CB xx
void executeIndexedCbPage(uint16_t base); // DD CB d xx and FD CB d xx, base = IX or IY
void executeEdPage();                     // ED xx, also behind DD or FD

// Takes or drops the pending interrupt request; always leaves RunState Running.
void acceptInterrupt();

} // namespace tavelin
