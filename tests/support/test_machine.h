#pragma once

#include "app/main_window.h"
#include "host/headless/headless_host.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_links.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::testing {

// The desktop program's handling of the window's events, with the repaint timer's ticks handed
// to whatever a test wants to do at them.
class TestEvents final : public HostEvents {
public:
    TestEvents(Machine& machine, HostServices& host) : window(machine, host) {}
    void keyDown(HostKey key) override { window.keyDown(key); }
    void windowClosed() override { window.windowClosed(); }
    void timerTick() override {
        if (onTimerTick) onTimerTick();
    }
    void menuOpening() override { window.menuOpening(); }
    void menuCommand(MenuCommand command) override { window.menuCommand(command); }
    void debuggerClosed() override { window.debuggerClosed(); }
    void windowExposed(Rect area) override { window.windowExposed(area); }

    MainWindowEvents window;
    std::function<void()> onTimerTick;
};

// A machine at program start on a headless host with the virtual clock (or the real one), with
// the desktop program's handling of F10, F11 and the window's closing. Its start-up directory is
// a fresh temporary directory with an empty "rom" folder, removed again at the end.
class TestMachine {
public:
    explicit TestMachine(HeadlessHost::ClockKind clock = HeadlessHost::ClockKind::Virtual);
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    MachineBus bus() { return {*machine, links}; }
    const std::filesystem::path& romFolder() const { return links.imageFolder; }

    HeadlessHost host;
    std::filesystem::path directory;
    std::unique_ptr<Machine> machine;
    TestEvents events;
    MachineLinks links;
};

// The parts in which two machines differ, named and separated by blanks; empty when the two are
// the same in every register, memory byte and device record.
std::string machineDifferences(const Machine& a, const Machine& b);

// A program of tests/programs, assembled at build time; nothing when it is missing.
std::optional<std::vector<uint8_t>> assembledProgram(const std::string& name);

// A fresh directory under the system's temporary folder.
std::filesystem::path makeTemporaryDirectory();

} // namespace tavelin::testing
