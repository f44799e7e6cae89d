#pragma once

// A headless host that counts what a run did at the host: the repaint timer's ticks that
// reached the machine's window events, and the pictures presented. A benchmark checks them, so
// that a run which never repainted or flushed its sound does not pass for a measurement.
#include "host/headless/headless_host.h"
#include "host/host_services.h"

#include <cstdint>
#include <string_view>

namespace tavelin::bench {

class CountedHost final : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;

    uint32_t timerTicks() const { return timerTicks_; }
    uint32_t presentations() const { return presentations_; }

    void pumpEvents(HostEvents& events) override {
        TickCounter counter(events, timerTicks_);
        HeadlessHost::pumpEvents(counter);
    }
    void presentImage(const PresentRequest& request) override {
        ++presentations_;
        HeadlessHost::presentImage(request);
    }

private:
    // Hands every event on, counting the timer's ticks.
    class TickCounter final : public HostEvents {
    public:
        TickCounter(HostEvents& events, uint32_t& ticks) : events_(events), ticks_(ticks) {}
        void keyDown(HostKey key) override { events_.keyDown(key); }
        void windowClosed() override { events_.windowClosed(); }
        void timerTick() override {
            ++ticks_;
            events_.timerTick();
        }
        void menuOpening() override { events_.menuOpening(); }
        void fileDropped(std::string_view path) override { events_.fileDropped(path); }
        void menuCommand(MenuCommand command) override { events_.menuCommand(command); }
        void debuggerClosed() override { events_.debuggerClosed(); }
        void windowExposed(Rect area) override { events_.windowExposed(area); }

    private:
        HostEvents& events_;
        uint32_t& ticks_;
    };

    uint32_t timerTicks_ = 0;
    uint32_t presentations_ = 0;
};

} // namespace tavelin::bench
