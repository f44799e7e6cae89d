#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::testing {

// A CP/M program such as the Z80 instruction exercisers, run on a bare Z80 with 64 KB of RAM:
// the program at 0x0100, "JP 0xFE00" at the BDOS entry 0x0005 (its operand is the stack top),
// RET at 0xFE00. At each instruction boundary where PC is 0x0005 the runner prints as the BDOS
// would (C = 2: the character in E; C = 9: the string at DE up to '$'); the program ends with
// JP 0.
struct CpmRun {
    std::string output;
    uint64_t tStates = 0;
    uint64_t instructions = 0; // z80ex: instructions; this processor: slices
    bool finished = false;     // reached address 0 (rather than the test limit)
};

std::optional<std::vector<uint8_t>> readProgram(const std::filesystem::path& path);

// Counts finished exerciser tests in the output (lines ending in "OK" or carrying "ERROR").
int finishedTests(const std::string& output);

// A run that goes on in parts, so that a benchmark can take turns between two processors.
class CpmSession {
public:
    virtual ~CpmSession() = default;

    // Runs until at least tStates more have passed or the run is over; false once it is over.
    virtual bool runFor(uint64_t tStates) = 0;

    const CpmRun& result() const { return run_; }

protected:
    CpmRun run_;
};

// A run on this project's processor; it is over after maxTests exerciser results when
// maxTests > 0.
std::unique_ptr<CpmSession> startCpmOnTavelin(const std::vector<uint8_t>& program,
                                              int maxTests = 0);

// The same on z80ex, the reference processor used by tests and benchmarks only.
std::unique_ptr<CpmSession> startCpmOnZ80ex(const std::vector<uint8_t>& program, int maxTests = 0);

// Whole runs.
CpmRun runCpmOnTavelin(const std::vector<uint8_t>& program, int maxTests = 0);
CpmRun runCpmOnZ80ex(const std::vector<uint8_t>& program, int maxTests = 0);

} // namespace tavelin::testing
