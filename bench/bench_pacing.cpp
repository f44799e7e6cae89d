// The whole machine paced to the host's clock, as `Tavelin-headless --real-time --run-ms N` and
// the desktop program run it: host seconds per emulated second (emulated time counted in
// T-states at the machine's 3,546,895 Hz; the goal is 1.000 +- 0.001) and the host CPU time as
// a share of one core (goal: under 2%), at the free monitor's idle prompt (MZ-700 set-up), at
// the upper ROM's start-up menu (MZ-800 set-up) and in a HALT loop (tests/programs/halt_loop).
// Each run must show the text it waits at, or stand on its HALT, and the repaint timer must
// have ticked through it; otherwise the program fails.
//
//   bench_pacing [--run-ms N]
//
// --run-ms  emulated milliseconds of each run (default 60000).
#include "bench/session_run.h"
#include "machine/scheduler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace tavelin;
using bench::RunFolder;
using bench::SessionRun;

namespace {

constexpr double PacingGoal = 1.0;
constexpr double PacingTolerance = 0.001;
constexpr double CpuShareGoalPercent = 2.0;
// Where halt_loop waits: on its HALT, or just past it when the quit at the run's end has let it
// fall through to the jump back.
constexpr uint16_t HaltLoopFirst = 0x0001;
constexpr uint16_t HaltLoopLast = 0x0002;

struct Case {
    const char* name;
    const RunFolder& folder;
    const char* commandLine;
    const char* screenText; // shown while it waits; nothing for the HALT loop
};

std::optional<uint32_t> parseRunMs(int argc, char** argv) {
    uint32_t runMs = 60'000;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--run-ms" && i + 1 < argc && std::atol(argv[i + 1]) > 0) {
            runMs = static_cast<uint32_t>(std::atol(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_pacing [--run-ms N]\n");
            return std::nullopt;
        }
    }
    return runMs;
}

// Why the run did not do its work, or nothing.
std::optional<std::string> fault(const Case& c, const SessionRun& run, uint32_t runMs) {
    if (c.screenText && run.textScreen.find(c.screenText) == std::string::npos)
        return std::string("the screen does not show ") + c.screenText + ":\n" + run.textScreen;
    if (!c.screenText && (run.pc < HaltLoopFirst || run.pc > HaltLoopLast))
        return std::string("the processor is not on its HALT");
    if (!bench::ticksThrough(run, runMs))
        return std::string("the repaint timer did not tick through the run");
    if (run.tStates == 0 || run.hostSeconds <= 0) return std::string("no emulated time passed");
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<uint32_t> runMs = parseRunMs(argc, argv);
    if (!runMs) return 2;
    RunFolder freeRoms{RunFolder::FreeRomSet{}};
    RunFolder haltLoop{"halt_loop"};
    if (!freeRoms.ready() || !haltLoop.ready()) {
        std::fprintf(stderr, "bench_pacing: the free ROM set or halt_loop has not been built\n");
        return 1;
    }
    const Case cases[] = {
        {"idle prompt", freeRoms, "-7", "** TAVELIN MONITOR **"},
        {"start-up menu", freeRoms, "", "** TAVELIN MZ-800 START-UP **"},
        {"HALT loop", haltLoop, "", nullptr},
    };
    std::printf("paced to the host's clock, %u emulated ms a run (goals: %.3f +- %.3f host s per "
                "emulated s, under %.0f%% of a core)\n",
                *runMs, PacingGoal, PacingTolerance, CpuShareGoalPercent);
    for (const Case& c : cases) {
        SessionRun run = c.folder.run(*runMs, HeadlessHost::ClockKind::Real, c.commandLine);
        if (std::optional<std::string> problem = fault(c, run, *runMs)) {
            std::fprintf(stderr, "bench_pacing: %s: %s\n", c.name, problem->c_str());
            return 1;
        }
        double emulatedSeconds = static_cast<double>(run.tStates) / ClockHz;
        double pacing = run.hostSeconds / emulatedSeconds;
        double cpuShare = 100.0 * run.cpuSeconds / run.hostSeconds;
        std::printf("%-14s %.3f s host for %.3f s emulated: %.4f host s per emulated s (%s), "
                    "CPU %.2f%% of one core (%s)\n",
                    c.name, run.hostSeconds, emulatedSeconds, pacing,
                    std::fabs(pacing - PacingGoal) <= PacingTolerance ? "goal met" : "goal missed",
                    cpuShare, cpuShare < CpuShareGoalPercent ? "goal met" : "goal missed");
        std::fflush(stdout);
    }
    return 0;
}
