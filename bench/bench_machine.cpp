// The whole machine on the free ROM set, as the desktop program runs it (its session, with the
// repaint timer), headless and unthrottled on the virtual clock: emulated seconds (T-states at
// the machine's clock) per host second, the multiple of real time. Two runs take turns, so that
// both see the same host load: the monitor's idle prompt in the MZ-700 set-up, and the upper
// ROM's start-up menu in the MZ-800 set-up, which runs from E800h, beside the system devices.
// Each run must end with its screen on the text it waits at, and the repaint timer must have
// ticked through it.
#include "bench/checked_main.h"
#include "bench/session_run.h"
#include "machine/scheduler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace tavelin;
using bench::RunFolder;
using bench::SessionRun;

namespace {

constexpr uint32_t RunMs = 20'000;

struct Waiting {
    const char* commandLine;
    const char* screenText; // shown on the screen while it waits
};
constexpr Waiting IdlePrompt{"-7", "** TAVELIN MONITOR **"};
constexpr Waiting StartUpMenu{"", "** TAVELIN MZ-800 START-UP **"};

// A run's host seconds, or nothing (after telling the benchmark) when it did not wait where it
// should or did not repaint.
std::optional<double> hostSeconds(const RunFolder& folder, const Waiting& waiting,
                                  double& emulatedSeconds, benchmark::State& state) {
    SessionRun run = folder.run(RunMs, HeadlessHost::ClockKind::Virtual, waiting.commandLine);
    if (run.textScreen.find(waiting.screenText) == std::string::npos) {
        std::string message =
            std::string("the screen does not show ") + waiting.screenText + ":\n" + run.textScreen;
        state.SkipWithError(message.c_str());
        return std::nullopt;
    }
    if (!bench::ticksThrough(run, RunMs)) {
        state.SkipWithError("the repaint timer did not tick through the run");
        return std::nullopt;
    }
    emulatedSeconds += static_cast<double>(run.tStates) / ClockHz;
    return run.hostSeconds;
}

void startUpMenuAgainstIdlePrompt(benchmark::State& state) {
    RunFolder folder{RunFolder::FreeRomSet{}};
    if (!folder.ready()) {
        state.SkipWithError("the free ROM set has not been built");
        return;
    }
    double promptSeconds = 0, menuSeconds = 0, promptEmulated = 0, menuEmulated = 0;
    for (auto _ : state) {
        std::optional<double> prompt = hostSeconds(folder, IdlePrompt, promptEmulated, state);
        if (!prompt) return;
        std::optional<double> menu = hostSeconds(folder, StartUpMenu, menuEmulated, state);
        if (!menu) return;
        promptSeconds += *prompt;
        menuSeconds += *menu;
    }
    double promptSpeed = promptEmulated / promptSeconds, menuSpeed = menuEmulated / menuSeconds;
    state.counters["prompt_x_realtime"] = promptSpeed;
    state.counters["menu_x_realtime"] = menuSpeed;
    state.counters["menu/prompt"] = menuSpeed / promptSpeed;
}

BENCHMARK(startUpMenuAgainstIdlePrompt)
    ->Name("Machine/StartUpMenuAgainstIdlePrompt")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return tavelin::bench::runBenchmarks(argc, argv);
}
