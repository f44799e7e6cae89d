// The whole machine, unthrottled, at the free monitor's idle prompt: the free ROM set booted
// in the MZ-700 set-up on the headless host's virtual clock, then emulated seconds run as fast
// as the host allows. Reports emulated seconds per host second (times real time).
#include "bench/checked_main.h"
#include "cpu/cpu_loop.h"
#include "machine/machine_bus.h"
#include "tests/support/free_rom_set.h"
#include "tests/support/test_machine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

using namespace tavelin;

namespace {

constexpr uint32_t BootMs = 500;

void runUntil(testing::TestMachine& t, uint32_t ms) {
    while (t.host.clockMs() < ms) machineRunSlice(t.bus());
}

void idlePrompt(benchmark::State& state) {
    const uint32_t emulatedMs = static_cast<uint32_t>(state.range(0)) * 1000;
    uint64_t runMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::TestMachine t;
        try {
            testing::installFreeRomSet(t.romFolder());
        } catch (const std::runtime_error& missing) {
            state.SkipWithError(missing.what());
            return;
        }
        t.machine->settings.mz700Mode = true;
        cpuReset(t.machine->cpu);
        requestReset(t.machine->signals);
        runUntil(t, BootMs);
        state.ResumeTiming();
        runUntil(t, BootMs + emulatedMs);
        runMs += emulatedMs;
    }
    state.counters["xRealTime"] =
        benchmark::Counter(static_cast<double>(runMs) / 1000.0, benchmark::Counter::kIsRate);
}

BENCHMARK(idlePrompt)
    ->Name("Machine/FreeMonitorIdlePrompt")
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tavelin::bench::runBenchmarks(argc, argv);
}
