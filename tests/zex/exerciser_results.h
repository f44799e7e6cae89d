#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tavelin::testing {

// One line of the documented-flags exerciser's report: a test's name and whether it passed.
struct ExerciserResult {
    std::string name;
    bool ok;
};

inline std::vector<ExerciserResult> exerciserResults(const std::string& output) {
    std::vector<ExerciserResult> found;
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
