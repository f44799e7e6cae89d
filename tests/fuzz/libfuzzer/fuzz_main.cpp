// libFuzzer's entry for one fuzz target, chosen at build time by TAVELIN_FUZZ_TARGET_NAME. A
// check that fails ends the run as a crash, so libFuzzer keeps the input.
#include "tests/fuzz/targets/fuzz_targets.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr const tavelin::fuzz::FuzzTarget& findTarget(std::string_view name) {
    for (const tavelin::fuzz::FuzzTarget& target : tavelin::fuzz::FuzzTargets)
        if (target.name == name) return target;
    throw "no fuzz target of that name";
}

constexpr const tavelin::fuzz::FuzzTarget& Target = findTarget(TAVELIN_FUZZ_TARGET_NAME);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Target.run({data, size})) std::abort();
    return 0;
}
