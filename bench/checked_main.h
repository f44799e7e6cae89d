#pragma once

// A benchmark program's main: the usual console table, and an exit code that tells whether
// every benchmark ran. A benchmark that cannot run (its data file is missing) reports an error,
// and the program then fails instead of ending as if all were well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace tavelin::bench {

class CheckedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.error_occurred) failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

inline int runBenchmarks(int argc, char** argv, CheckedReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed()) std::fprintf(stderr, "%s: a benchmark could not run\n", argv[0]);
    return reporter.failed() ? 1 : 0;
}

inline int runBenchmarks(int argc, char** argv) {
    CheckedReporter reporter;
    return runBenchmarks(argc, argv, reporter);
}

} // namespace tavelin::bench
