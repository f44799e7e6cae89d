// Runs a CP/M program such as zexall.com on this project's processor or on z80ex and prints its
// output and T-state count: for recording the exercisers' results by hand.
#include "tests/support/cpm_program.h"

#include <cstdio>
#include <string_view>

using namespace tavelin::testing;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_cpm PROGRAM.COM [--z80ex] [--tests N]\n");
        return 2;
    }
    bool reference = false;
    int maxTests = 0;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--z80ex")
            reference = true;
        else if (arg == "--tests" && i + 1 < argc)
            maxTests = std::atoi(argv[++i]);
    }
    auto program = readProgram(argv[1]);
    if (!program) {
        std::fprintf(stderr, "run_cpm: cannot read %s\n", argv[1]);
        return 2;
    }
    CpmRun run =
        reference ? runCpmOnZ80ex(*program, maxTests) : runCpmOnTavelin(*program, maxTests);
    std::printf("%s\nT-states: %llu\n", run.output.c_str(),
                static_cast<unsigned long long>(run.tStates));
    return run.finished || maxTests > 0 ? 0 : 1;
}
