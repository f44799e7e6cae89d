#include "tests/support/test_machine.h"

#include "machine/scheduler.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tavelin::testing {

std::filesystem::path makeTemporaryDirectory() {
    std::string pattern = std::filesystem::temp_directory_path() / "tavelin-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary directory");
    return name.data();
}

namespace {

bool sameRegisters(const Z80State& a, const Z80State& b) {
    return a.AF == b.AF && a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.AF_ == b.AF_ &&
           a.BC_ == b.BC_ && a.DE_ == b.DE_ && a.HL_ == b.HL_ && a.IX == b.IX && a.IY == b.IY &&
           a.SP == b.SP && a.PC == b.PC && a.I == b.I && a.RLatch == b.RLatch && a.IFF1 == b.IFF1 &&
           a.IFF2 == b.IFF2 && a.ImCode == b.ImCode && a.indexSelect == b.indexSelect &&
           a.RefreshCounter == b.RefreshCounter && a.interruptHold == b.interruptHold &&
           a.sliceTStates == b.sliceTStates;
}

} // namespace

std::string machineDifferences(const Machine& a, const Machine& b) {
    std::string parts;
    auto differs = [&parts](bool same, const char* name) {
        if (same) return;
        if (!parts.empty()) parts += ' ';
        parts += name;
    };
    differs(sameRegisters(a.cpu, b.cpu), "registers");
    differs(a.signals == b.signals, "signals");
    differs(a.scheduler == b.scheduler, "scheduler");
    differs(std::memcmp(&a.memory, &b.memory, sizeof a.memory) == 0, "memory");
    differs(a.pages == b.pages, "pages");
    differs(a.mode == b.mode && a.bankLock == b.bankLock, "memory-map");
    differs(std::memcmp(&a.video.frames, &b.video.frames, sizeof a.video.frames) == 0, "frames");
    differs(a.video.gdg == b.video.gdg && a.video.scroll == b.video.scroll &&
                a.video.dirty == b.video.dirty && a.video.writtenVram == b.video.writtenVram &&
                a.video.blackWhite == b.video.blackWhite,
            "video");
    differs(a.ppi == b.ppi, "8255");
    differs(a.pit == b.pit, "8253");
    differs(a.pio == b.pio, "PIO");
    differs(a.printer == b.printer, "printer");
    differs(a.toneGate == b.toneGate, "tone-gate");
    differs(a.diskLatches == b.diskLatches, "disk-latches");
    differs(a.floppy == b.floppy, "floppy");
    differs(a.ramDisk == b.ramDisk, "ram-disk");
    differs(a.quickDisk == b.quickDisk, "quick-disk");
    differs(a.sound == b.sound, "sound");
    differs(a.settings == b.settings, "settings");
    return parts;
}

std::optional<std::vector<uint8_t>> assembledProgram(const std::string& name) {
    std::ifstream file(std::string(TAVELIN_PROGRAMS_DIR) + "/" + name + ".bin", std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TestMachine::TestMachine(HeadlessHost::ClockKind clock)
    : host(clock), directory(makeTemporaryDirectory()), machine(std::make_unique<Machine>()),
      events(*machine, host), links(host, events, directory / ImageFolderName) {
    std::filesystem::create_directory(links.imageFolder);
    schedulerStart(bus());
}

TestMachine::~TestMachine() {
    links.printer.close();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
}

} // namespace tavelin::testing
