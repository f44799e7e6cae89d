// The whole machine at the free monitor's idle prompt: the free ROM set booted in the MZ-700
// set-up. Unthrottled on the headless host's virtual clock, emulated seconds run as fast as the
// host allows: emulated seconds per host second (times real time). Paced to the host's clock,
// as the desktop runs it: the host CPU time over 20 s as a share of one core.
#include "bench/checked_main.h"
#include "cpu/cpu_loop.h"
#include "machine/machine_bus.h"
#include "tests/support/free_rom_set.h"
#include "tests/support/test_machine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <stdexcept>

using namespace tavelin;

namespace {

constexpr uint32_t BootMs = 500;

void runUntil(testing::TestMachine& t, uint32_t ms) {
    while (t.host.clockMs() < ms) machineRunSlice(t.bus());
}

// Boots the free ROM set's MZ-700 monitor to its prompt; false when the set is missing.
bool bootToPrompt(testing::TestMachine& t, benchmark::State& state) {
    try {
        testing::installFreeRomSet(t.romFolder());
    } catch (const std::runtime_error& missing) {
        state.SkipWithError(missing.what());
        return false;
    }
    t.machine->settings.mz700Mode = true;
    cpuReset(t.machine->cpu);
    requestReset(t.machine->signals);
    runUntil(t, BootMs);
    return true;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void idlePrompt(benchmark::State& state) {
    const uint32_t emulatedMs = static_cast<uint32_t>(state.range(0)) * 1000;
    uint64_t runMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::TestMachine t;
        if (!bootToPrompt(t, state)) return;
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

void idlePromptInRealTime(benchmark::State& state) {
    const uint32_t realMs = static_cast<uint32_t>(state.range(0)) * 1000;
    double cpuSeconds = 0, hostSeconds = 0;
    for (auto _ : state) {
        testing::TestMachine t(HeadlessHost::ClockKind::Real);
        if (!bootToPrompt(t, state)) return;
        auto start = std::chrono::steady_clock::now();
        double cpuStart = processCpuSeconds();
        runUntil(t, BootMs + realMs);
        cpuSeconds += processCpuSeconds() - cpuStart;
        hostSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["cpuPercentOfOneCore"] = 100.0 * cpuSeconds / hostSeconds;
}

BENCHMARK(idlePromptInRealTime)
    ->Name("Machine/FreeMonitorIdlePromptInRealTime")
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tavelin::bench::runBenchmarks(argc, argv);
}
