// The whole machine: Tavelin-headless runs the documented-flags exerciser from ROM images
// (tests/programs/zexdoc_boot.asm) through the machine's reset, flat out on the virtual clock,
// and reports emulated seconds per host second, the multiple of real time. The figure here
// divides by the run's host CPU time, which a busy host disturbs less than the program's own
// figure over its elapsed time (printed alongside). Each round runs a fresh folder; the
// exerciser's first tests must have printed "OK" to the printer file, and none an error.
//
//   bench_exerciser [--rounds N] [--run-ms N] [--against PATH]
//
// --rounds  rounds to run (default 3); --run-ms  emulated milliseconds per run (default
// 1300000, the exerciser's first three tests); --against  another Tavelin-headless (an earlier
// build, say), run in every round after this one, with the ratio of the two.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace {

struct Options {
    int rounds = 3;
    long runMs = 1'300'000;
    std::string against;
};

// The exerciser's results that --run-ms must reach, as it prints them.
constexpr int ExpectedResults = 3;

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--rounds" && value && std::atoi(value) > 0) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--run-ms" && value && std::atol(value) > 0) {
            options.runMs = std::atol(argv[++i]);
        } else if (arg == "--against" && value) {
            options.against = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: bench_exerciser [--rounds N] [--run-ms N] [--against PATH]\n");
            return std::nullopt;
        }
    }
    return options;
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The command's standard output, and the CPU time that it and its children took.
std::string commandOutput(const std::string& command, double& cpuSeconds) {
    std::string output;
    double start = childrenCpuSeconds();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    pclose(pipe);
    cpuSeconds = childrenCpuSeconds() - start;
    return output;
}

int countOk(const std::string& printed) {
    int count = 0;
    for (size_t at = printed.find("OK"); at != std::string::npos; at = printed.find("OK", at + 2))
        ++count;
    return count;
}

struct Speed {
    double cpu;     // emulated seconds per second of host CPU time
    double elapsed; // the program's own report, over elapsed time
};

// One run in a fresh folder: the multiples of real time, or nothing when the run failed.
std::optional<Speed> timesRealTime(const std::string& headless, long runMs) {
    std::string pattern = std::filesystem::temp_directory_path() / "tavelin-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return std::nullopt;
    std::filesystem::path directory = name.data();
    std::filesystem::copy(ZEXDOC_ROM_FOLDER, directory / "rom");

    double cpuSeconds = 0;
    std::string report =
        commandOutput("cd '" + directory.string() + "' && '" + headless + "' --run-ms " +
                          std::to_string(runMs) + " --speed-report",
                      cpuSeconds);
    std::ifstream file(directory / "rom" / "PRNfile.bin", std::ios::binary);
    std::string printed{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove_all(directory);

    double emulated = 0, host = 0;
    if (std::sscanf(report.c_str(), "emulated %lf s in %lf s host time", &emulated, &host) != 2 ||
        host <= 0 || cpuSeconds <= 0) {
        std::fprintf(stderr, "bench_exerciser: %s reported no speed: %s\n", headless.c_str(),
                     report.c_str());
        return std::nullopt;
    }
    if (countOk(printed) < ExpectedResults || printed.find("ERROR") != std::string::npos) {
        std::fprintf(stderr, "bench_exerciser: the exerciser printed too little: %s\n",
                     printed.c_str());
        return std::nullopt;
    }
    return Speed{emulated / cpuSeconds, emulated / host};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printSummary(const char* name, const std::vector<double>& speeds) {
    std::printf("%-8s slowest %.1f, median %.1f, fastest %.1f times real time\n", name,
                *std::min_element(speeds.begin(), speeds.end()), median(speeds),
                *std::max_element(speeds.begin(), speeds.end()));
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return 2;
    std::printf("Tavelin-headless on the exerciser from ROM, %ld emulated ms, %d rounds\n",
                options->runMs, options->rounds);
    std::vector<double> ours, theirs, ratios;
    for (int round = 1; round <= options->rounds; ++round) {
        std::optional<Speed> speed = timesRealTime(HEADLESS_PATH, options->runMs);
        if (!speed) return 1;
        ours.push_back(speed->cpu);
        std::printf("round %d:  this build %.1f times real time (elapsed: %.1f)", round, speed->cpu,
                    speed->elapsed);
        if (!options->against.empty()) {
            std::optional<Speed> other = timesRealTime(options->against, options->runMs);
            if (!other) return 1;
            theirs.push_back(other->cpu);
            ratios.push_back(speed->cpu / other->cpu);
            std::printf(", against %.1f (elapsed: %.1f): ratio %.3f", other->cpu, other->elapsed,
                        ratios.back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    printSummary("this", ours);
    if (!theirs.empty()) {
        printSummary("against", theirs);
        std::printf("ratio    min %.3f, median %.3f, max %.3f\n",
                    *std::min_element(ratios.begin(), ratios.end()), median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    return 0;
}
