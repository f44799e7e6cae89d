// The whole machine, headless and unthrottled, as a multiple of real time: a program that fills
// the 320 x 200 x 16 screen over and over (fill_screen_loop), next to the machine running the
// documented-flags exerciser from its ROMs and next to the same copying loop with RAM as its
// target (cpu_loop). The three run in turn, so that all see the same host load, and the report
// gives their speeds and the drawing run's share of the other two. Each run must have done its work
// (the exerciser printed its banner and no error, the copy landed, the drawing was presented at
// the repaint ticks), or the program fails.
#include "bench/checked_main.h"
#include "bench/session_run.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace tavelin;
using bench::RunFolder;
using bench::SessionRun;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t RunMs = 10'000; // emulated time of one run

// The copying loop's work: its target holds the pattern, and its pass count (at 1000h) moved.
bool copied(const Machine& m, uint16_t target) {
    for (uint16_t i = 0; i < 8000; ++i)
        if (m.memory.MainRam[target + i] != 0xF0) return false;
    return m.memory.MainRam[0x1000] != 0;
}

// Host seconds of one run, or nothing (after telling the benchmark) when it did not do its work.
std::optional<double> runSeconds(const RunFolder& folder, const char* name,
                                 const std::function<bool(const Machine&)>& worked, bool presents,
                                 benchmark::State& state) {
    bool ok = false;
    SessionRun run = folder.run(RunMs, HeadlessHost::ClockKind::Virtual, "",
                                [&](const Machine& m) { ok = worked(m); });
    std::string fault;
    if (!ok) fault = "did not do its work";
    if (!bench::ticksThrough(run, RunMs)) fault = "was not repainted through the run";
    if (presents && run.presentations * 2 < run.timerTicks) fault = "presented too few frames";
    if (fault.empty()) return run.hostSeconds;
    std::string message = std::string(name) + " " + fault;
    state.SkipWithError(message.c_str());
    return std::nullopt;
}

// The exerciser's printer output: its banner and no failed test.
bool exerciserPrinted(const std::filesystem::path& romFolder) {
    std::ifstream file(romFolder / "PRNfile.bin", std::ios::binary);
    std::string printed{std::istreambuf_iterator<char>(file), {}};
    return printed.find("instruction exerciser") != std::string::npos &&
           printed.find("ERROR") == std::string::npos;
}

void drawingAgainstExerciser(benchmark::State& state) {
    RunFolder drawing("fill_screen_loop");
    RunFolder exerciser(RunFolder::Copy{}, ZEXDOC_ROM_FOLDER);
    RunFolder processor("cpu_loop");
    if (!drawing.ready() || !exerciser.ready() || !processor.ready()) {
        state.SkipWithError("the benchmark programs were not assembled");
        return;
    }
    const fs::path exerciserRoms = exerciser.path() / ImageFolderName;
    auto exerciserWorked = [&](const Machine&) { return exerciserPrinted(exerciserRoms); };
    auto drawingWorked = [](const Machine& m) { return m.mode == MachineModeValue::Mz800; };
    auto processorWorked = [](const Machine& m) { return copied(m, 0x8000); };
    double drawingSeconds = 0, exerciserSeconds = 0, processorSeconds = 0;
    for (auto _ : state) {
        std::optional<double> e =
            runSeconds(exerciser, "the exerciser", exerciserWorked, false, state);
        if (!e) return;
        std::optional<double> p = runSeconds(processor, "cpu_loop", processorWorked, false, state);
        if (!p) return;
        std::optional<double> d =
            runSeconds(drawing, "fill_screen_loop", drawingWorked, true, state);
        if (!d) return;
        exerciserSeconds += *e;
        processorSeconds += *p;
        drawingSeconds += *d;
    }
    double emulated = static_cast<double>(state.iterations()) * RunMs / 1000.0;
    state.counters["exerciser_x_realtime"] = emulated / exerciserSeconds;
    state.counters["cpu_x_realtime"] = emulated / processorSeconds;
    state.counters["draw_x_realtime"] = emulated / drawingSeconds;
    state.counters["draw/exerciser"] = exerciserSeconds / drawingSeconds;
    state.counters["draw/cpu"] = processorSeconds / drawingSeconds;
}

BENCHMARK(drawingAgainstExerciser)
    ->Name("Machine/FillScreenAgainstExerciser")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return tavelin::bench::runBenchmarks(argc, argv);
}
