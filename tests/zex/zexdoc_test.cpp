#include "tests/support/cpm_program.h"
#include "tests/zex/exerciser_results.h"

#include <gtest/gtest.h>

using namespace tavelin::testing;

namespace {

// The documented-flags exerciser, in full (about 46.7 billion T-states), on the processor alone.
TEST(Zexdoc, PassesEveryTestButTheDaaOneWithAPinnedTStateCount) {
    auto program = readProgram(TAVELIN_TEST_DATA_DIR "/z80/zexdoc.com");
    ASSERT_TRUE(program) << "zexdoc.com not found in " TAVELIN_TEST_DATA_DIR "/z80";

    CpmRun run = runCpmOnTavelin(*program);
    ASSERT_TRUE(run.finished) << run.output;
    expectEveryResultButTheDaaOne(run.output);
    // Every instruction's cost shows up in this figure.
    EXPECT_EQ(run.tStates, 46734984261u);
}

} // namespace
