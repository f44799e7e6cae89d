#include "tests/support/cpm_program.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace tavelin::testing;

namespace {

struct Result {
    std::string name;
    bool ok;
};

std::vector<Result> results(const std::string& output) {
    std::vector<Result> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        line.erase(0, line.find_first_not_of("\r"));
        size_t dots = line.find("..");
        if (dots == std::string::npos) continue;
        bool ok = line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0;
        if (ok || line.find("ERROR") != std::string::npos)
            found.push_back({line.substr(0, dots), ok});
    }
    return found;
}

// The documented-flags exerciser, in full (about 46.7 billion T-states).
//
// One test is expected to fail: "<daa,cpl,scf,ccf>", which checksums DAA over every A, H, N and
// C, non-BCD inputs included. This processor adjusts after a subtraction by its own steps:
// A = 0x9A-0x9F with N = 1 and C = 0 takes no 0x60 correction and keeps C = 0, and A = 0xA0
// with N = 1, H = 0, C = 0 becomes 0x40 with C = 0, where the published instruction set sets C.
// Every other test must pass.
TEST(Zexdoc, PassesEveryTestButTheDaaOneWithAPinnedTStateCount) {
    auto program = readProgram(TAVELIN_TEST_DATA_DIR "/z80/zexdoc.com");
    ASSERT_TRUE(program) << "zexdoc.com not found in " TAVELIN_TEST_DATA_DIR "/z80";

    CpmRun run = runCpmOnTavelin(*program);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_NE(run.output.find("Tests complete"), std::string::npos);

    std::vector<Result> found = results(run.output);
    EXPECT_EQ(found.size(), 67u) << run.output;
    for (const Result& result : found) {
        if (result.name == "<daa,cpl,scf,ccf>")
            EXPECT_FALSE(result.ok) << "the DAA test passed: the subtraction rule is not in force";
        else
            EXPECT_TRUE(result.ok) << result.name;
    }
    // Every instruction's cost shows up in this figure.
    EXPECT_EQ(run.tStates, 46734984261u);
}

} // namespace
