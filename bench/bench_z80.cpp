// The processor alone: the documented-flags exerciser on this project's Z80 and on z80ex in one
// process, round by round, timed in host CPU time of this thread. Within a round the two take
// turns in bursts of 100 M T-states (a few hundredths of a second of this processor), so that
// both run under the same host conditions: on a busy host, other work slows both alike. Prints
// every round with its ratio, then the minimum and median of each processor.
//
//   bench_z80 [--rounds N] [--tests N] [--only tavelin|z80ex]
//
// --rounds  rounds to run (default 3); --tests  stop after the first N exerciser tests
// (default: the whole exerciser); --only  run one of the two processors.
//
// Every run must print its results, every one "OK" but the DAA test's (which this processor
// fails by its own subtraction rule), and the whole exerciser must end; otherwise the program
// fails.
#include "tests/support/cpm_program.h"
#include "tests/support/exerciser_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace tavelin::testing;

namespace {

struct Options {
    int rounds = 3;
    int tests = 0;
    bool tavelin = true;
    bool z80ex = true;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--rounds" && value && std::atoi(value) > 0) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--tests" && value && std::atoi(value) > 0) {
            options.tests = std::atoi(argv[++i]);
        } else if (arg == "--only" && value &&
                   (std::string_view(value) == "tavelin" || std::string_view(value) == "z80ex")) {
            options.tavelin = std::string_view(argv[++i]) == "tavelin";
            options.z80ex = !options.tavelin;
        } else {
            std::fprintf(stderr,
                         "usage: bench_z80 [--rounds N] [--tests N] [--only tavelin|z80ex]\n");
            return std::nullopt;
        }
    }
    return options;
}

// The test data folder; TAVELIN_TEST_DATA_DIR in the environment names another one.
std::string dataFolder() {
    const char* folder = std::getenv("TAVELIN_TEST_DATA_DIR");
    return folder ? folder : TAVELIN_TEST_DATA_DIR;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr uint64_t BurstTStates = 100'000'000;

// One processor's run in a round, and the CPU time it has taken so far.
struct Side {
    std::unique_ptr<CpmSession> session;
    double seconds = 0;
    bool going = true;

    void burst() {
        double start = threadSeconds();
        going = session->runFor(BurstTStates);
        seconds += threadSeconds() - start;
    }
};

// The exerciser's tests, and the one that may fail.
constexpr int ExerciserTests = 67;
constexpr std::string_view DaaTest = "<daa,cpl,scf,ccf>";

// Why a run's printed results are not those of a working processor, or nothing.
std::optional<std::string> resultFault(const CpmRun& run, int tests) {
    int expected = tests ? tests : ExerciserTests;
    std::vector<ExerciserResult> found = exerciserResults(run.output);
    for (const ExerciserResult& result : found)
        if (!result.ok && result.name != DaaTest) return "a test failed: " + result.name;
    int results = static_cast<int>(found.size());
    if (results != expected)
        return std::to_string(results) + " results, not " + std::to_string(expected);
    if (!tests && !run.finished) return std::string("the exerciser did not end");
    return std::nullopt;
}

bool resultsHold(const char* name, const CpmRun& run, int tests) {
    std::optional<std::string> fault = resultFault(run, tests);
    if (fault) std::fprintf(stderr, "\nbench_z80: %s: %s\n", name, fault->c_str());
    return !fault;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printSummary(const char* name, const std::vector<double>& seconds, uint64_t tStates) {
    double fastest = *std::min_element(seconds.begin(), seconds.end());
    double middle = median(seconds);
    std::printf("%-8s min %8.3f s (%.3f G T-states/s), median %8.3f s (%.3f G T-states/s)\n", name,
                fastest, tStates / fastest * 1e-9, middle, tStates / middle * 1e-9);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return 2;
    std::optional<std::vector<uint8_t>> program = readProgram(dataFolder() + "/z80/zexdoc.com");
    if (!program) {
        std::fprintf(stderr, "bench_z80: zexdoc.com not found in %s/z80\n", dataFolder().c_str());
        return 1;
    }
    std::printf("zexdoc, %s, %d rounds\n",
                options->tests ? (std::to_string(options->tests) + " tests").c_str() : "every test",
                options->rounds);

    std::vector<double> ours, theirs, ratios;
    uint64_t ourTStates = 0, theirTStates = 0;
    for (int round = 1; round <= options->rounds; ++round) {
        std::printf("round %d:", round);
        Side tavelin{options->tavelin ? startCpmOnTavelin(*program, options->tests) : nullptr};
        Side z80ex{options->z80ex ? startCpmOnZ80ex(*program, options->tests) : nullptr};
        tavelin.going = options->tavelin;
        z80ex.going = options->z80ex;
        while (tavelin.going || z80ex.going) {
            if (tavelin.going) tavelin.burst();
            if (z80ex.going) z80ex.burst();
        }
        if (options->tavelin && !resultsHold("Tavelin", tavelin.session->result(), options->tests))
            return 1;
        if (options->z80ex && !resultsHold("z80ex", z80ex.session->result(), options->tests))
            return 1;
        if (options->tavelin) {
            ourTStates = tavelin.session->result().tStates;
            ours.push_back(tavelin.seconds);
            std::printf("  Tavelin %.3f s (%llu T-states)", tavelin.seconds,
                        static_cast<unsigned long long>(ourTStates));
        }
        if (options->z80ex) {
            theirTStates = z80ex.session->result().tStates;
            theirs.push_back(z80ex.seconds);
            std::printf("  z80ex %.3f s (%llu T-states)", z80ex.seconds,
                        static_cast<unsigned long long>(theirTStates));
        }
        if (options->tavelin && options->z80ex) {
            // Speed is T-states per second: the two count the same program slightly differently.
            double ratio = (ourTStates / ours.back()) / (theirTStates / theirs.back());
            ratios.push_back(ratio);
            std::printf("  ratio %.2f", ratio);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (options->tavelin) printSummary("Tavelin", ours, ourTStates);
    if (options->z80ex) printSummary("z80ex", theirs, theirTStates);
    if (!ratios.empty()) {
        std::printf("ratio    min %.2f, median %.2f, max %.2f (Tavelin T-states/s over z80ex)\n",
                    *std::min_element(ratios.begin(), ratios.end()), median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()));
        // The fastest run of each is the least disturbed by the host's other work.
        double fastestOurs = ourTStates / *std::min_element(ours.begin(), ours.end());
        double fastestTheirs = theirTStates / *std::min_element(theirs.begin(), theirs.end());
        std::printf("ratio of the fastest runs %.2f, of the median runs %.2f\n",
                    fastestOurs / fastestTheirs,
                    (ourTStates / median(ours)) / (theirTStates / median(theirs)));
    }
    return 0;
}
