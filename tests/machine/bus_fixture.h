#pragma once

#include "devices/printer.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_reset.h"
#include "machine/ports.h"
#include "machine/scheduler.h"
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavelin {

// The byte at offset i of a test ROM file: differs from file to file (seed) and from page to
// page, so that a read shows which file and which part of it a page shows.
inline uint8_t romByte(uint8_t seed, size_t i) {
    return static_cast<uint8_t>(seed + i + (i >> 8) * 3 + (i >> 12) * 0x40);
}

inline constexpr uint8_t MonitorSeed = 0x10;
inline constexpr uint8_t UpperSeed = 0x20;
inline constexpr uint8_t Mz700Seed = 0x30;
inline constexpr uint8_t CgSeed = 0x40;

// Runs a sequence of port accesses written as "oE0 iE1 oCE:04": o for OUT, i for IN, the port in
// hex and, for OUT, an optional value after a colon (0 when absent).
inline void runPorts(MachineBus bus, const std::string& script) {
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        auto port = static_cast<uint8_t>(std::stoul(word.substr(1, 2), nullptr, 16));
        uint8_t value = 0;
        if (word.size() > 4) value = static_cast<uint8_t>(std::stoul(word.substr(4), nullptr, 16));
        if (word[0] == 'i')
            ioIn(bus, port, 0);
        else
            ioOut(bus, port, 0, value);
    }
}

// Every bus test starts from the program-start state on a headless host with the virtual clock,
// started in a fresh temporary directory whose "rom" folder the test fills.
class BusTest : public ::testing::Test {
protected:
    std::filesystem::path romFolder() const { return t.romFolder(); }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream file(romFolder() / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    void writeRom(const std::string& name, size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = romByte(seed, i);
        writeFile(name, bytes);
    }

    // The MZ-800 set, the MZ-700 monitor and the font, each at its full size.
    void writeAllRoms() {
        writeRom("MZ700a.rom", 4096, MonitorSeed);
        writeRom("9Z_504M.rom", 8192, UpperSeed);
        writeRom("MZ700.rom", 4096, Mz700Seed);
        writeRom("CGROM.fon", 4096, CgSeed);
    }

    std::vector<uint8_t> readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    MachineBus bus() { return t.bus(); }
    uint8_t in(uint8_t port) { return static_cast<uint8_t>(ioIn(bus(), port, 0)); }
    void out(uint8_t port, uint8_t value) { ioOut(bus(), port, 0, value); }
    bool cpuStep() { return machineStep(bus()); }
    // Memory as the processor sees it, through the pages.
    uint8_t memRead(uint16_t address) { return bus().read(address); }
    void memWrite(uint16_t address, uint8_t value) { bus().write(address, value); }
    uint16_t memRead16(uint16_t address) { return bus().read16(address); }
    void memWrite16(uint16_t address, uint16_t value) { bus().write16(address, value); }

    testing::TestMachine t;
    Machine& m = *t.machine;
    Z80State& cpu = m.cpu;
    MemoryImages& memory = m.memory;
    HeadlessHost& host = t.host;
    const std::filesystem::path& directory = t.directory;
};

} // namespace tavelin
