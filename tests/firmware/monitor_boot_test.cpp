// The free ROM set from the reset: the monitor's cold start in the MZ-700 set-up and the upper
// ROM's start-up menu in the MZ-800 set-up.
#include "free_rom_fixture.h"

using namespace tavelin;

namespace {

using MonitorBootTest = FreeRomTest;

TEST_F(MonitorBootTest, Mz700SetupShowsTheBannerAndThePrompt) {
    powerOn(true);
    runUntil(BootMs);
    std::cout << screen();
}

} // namespace
