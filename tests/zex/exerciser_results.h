#pragma once

#include "tests/support/exerciser_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelin::testing {

// The whole report: all 67 tests ran, and every one passed but "<daa,cpl,scf,ccf>", which
// checksums DAA over every A, H, N and C, non-BCD inputs included. This processor adjusts after a
// subtraction by its own steps: A = 0x9A-0x9F with N = 1 and C = 0 takes no 0x60 correction and
// keeps C = 0, and A = 0xA0 with N = 1, H = 0, C = 0 becomes 0x40 with C = 0, where the published
// instruction set sets C.
inline void expectEveryResultButTheDaaOne(const std::string& output) {
    EXPECT_NE(output.find("Tests complete"), std::string::npos) << output;
    std::vector<ExerciserResult> found = exerciserResults(output);
    EXPECT_EQ(found.size(), 67u) << output;
    for (const ExerciserResult& result : found) {
        if (result.name == "<daa,cpl,scf,ccf>")
            EXPECT_FALSE(result.ok) << "the DAA test passed: the subtraction rule is not in force";
        else
            EXPECT_TRUE(result.ok) << result.name;
    }
}

} // namespace tavelin::testing
