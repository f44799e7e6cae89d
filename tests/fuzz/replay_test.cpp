// Every fuzz target on its seed corpus and on every input that once made it fail, kept in
// tests/fuzz/regressions/TARGET: the fixes stay fixed without libFuzzer.
#include "tests/fuzz/targets/fuzz_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

using namespace tavelin::fuzz;
namespace fs = std::filesystem;

namespace {

// Gathers stored input files for each entry of FuzzTargets and hands their bytes to its run
// function, where false fails the test. The target's name picks its folders under corpus and
// regressions, and also labels the test.
const fs::path FuzzData = TAVELIN_FUZZ_DATA_DIR;

} // namespace

namespace tavelin::fuzz {
// Found by googletest through the argument's type, so it has to stand in FuzzTarget's namespace.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}
} // namespace tavelin::fuzz

namespace {

std::vector<fs::path> inputsIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code a missing folder yields no entries instead of an exception, so a target
    // may have no regressions folder.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes runs repeat in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> readInput(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FuzzReplayTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplayTest, SeedCorpusAndRegressionsPass) {
    const FuzzTarget& target = GetParam();
    std::vector<fs::path> seeds = inputsIn(FuzzData / "corpus" / target.name);
    // Without this a missing or misnamed corpus folder would pass with no seed run.
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << (FuzzData / "corpus" / target.name);
    std::vector<fs::path> inputs = seeds;
    std::vector<fs::path> regressions = inputsIn(FuzzData / "regressions" / target.name);
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    for (const fs::path& input : inputs) {
        std::vector<uint8_t> bytes = readInput(input);
        EXPECT_TRUE(target.run(bytes)) << input;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(FuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
