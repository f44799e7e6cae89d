// The processor alone: the first tests of the documented-flags exerciser on this project's Z80
// and on z80ex, in emulated T-states per host second, and the ratio of the two.
#include "bench/checked_main.h"
#include "tests/support/cpm_program.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace tavelin::testing;

namespace {

constexpr int ZexdocTests = 4;

// The test data folder; TAVELIN_TEST_DATA_DIR in the environment names another one.
std::string dataFolder() {
    const char* folder = std::getenv("TAVELIN_TEST_DATA_DIR");
    return folder ? folder : TAVELIN_TEST_DATA_DIR;
}

const std::vector<uint8_t>* zexdoc() {
    static std::optional<std::vector<uint8_t>> program =
        readProgram(dataFolder() + "/z80/zexdoc.com");
    return program ? &*program : nullptr;
}

template <CpmRun (*Runner)(const std::vector<uint8_t>&, int)>
void zexdocBenchmark(benchmark::State& state) {
    const std::vector<uint8_t>* program = zexdoc();
    if (!program) {
        state.SkipWithError(("zexdoc.com not found in " + dataFolder() + "/z80").c_str());
        return;
    }
    uint64_t tStates = 0;
    for (auto _ : state) {
        CpmRun run = Runner(*program, ZexdocTests);
        tStates += run.tStates;
        benchmark::DoNotOptimize(run.output.data());
    }
    state.counters["TStates/s"] =
        benchmark::Counter(static_cast<double>(tStates), benchmark::Counter::kIsRate);
}

BENCHMARK(zexdocBenchmark<runCpmOnTavelin>)->Name("Zexdoc/Tavelin")->Unit(benchmark::kSecond);
BENCHMARK(zexdocBenchmark<runCpmOnZ80ex>)->Name("Zexdoc/z80ex")->Unit(benchmark::kSecond);

// Prints the usual table, then the speed ratio of the two processors.
class RatioReporter : public tavelin::bench::CheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CheckedReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto counter = run.counters.find("TStates/s");
            if (counter != run.counters.end()) rates_[run.benchmark_name()] = counter->second;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ours = rates_.find("Zexdoc/Tavelin"), theirs = rates_.find("Zexdoc/z80ex");
        if (ours == rates_.end() || theirs == rates_.end() || theirs->second <= 0) return;
        std::printf("Tavelin %.0f T-states/s, z80ex %.0f T-states/s: %.2f times as fast\n",
                    ours->second, theirs->second, ours->second / theirs->second);
    }

private:
    std::map<std::string, double> rates_;
};

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return tavelin::bench::runBenchmarks(argc, argv, reporter);
}
