#pragma once

#include "bus/machine_reset.h"
#include "bus/ports.h"
#include "bus/printer.h"
#include "bus/scheduler.h"
#include "core/machine.h"
#include "core/settings.h"
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Every bus test starts from the program-start state on a headless host with the virtual clock,
// started in a fresh temporary directory whose "rom" folder the test fills.
class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        machinePowerOn();
        Host = &host;
        schedulerStart();
        std::string pattern = (std::filesystem::temp_directory_path() / "tavelin-bus-XXXXXX");
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        directory = name.data();
        std::filesystem::create_directory(romFolder());
        savedDirectory = StartupDirectory;
        StartupDirectory = directory;
    }

    void TearDown() override {
        printerClose();
        Host = nullptr;
        StartupDirectory = savedDirectory;
        Mz700Setting = false;
        CmtPatch = true;
        std::error_code error;
        std::filesystem::remove_all(directory, error);
    }

    std::filesystem::path romFolder() const { return directory / "rom"; }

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

    static uint8_t in(uint8_t port) { return static_cast<uint8_t>(ioIn(port, 0)); }
    static void out(uint8_t port, uint8_t value) { ioOut(port, 0, value); }

    HeadlessHost host;
    std::filesystem::path directory;
    std::filesystem::path savedDirectory;
};

} // namespace tavelin
