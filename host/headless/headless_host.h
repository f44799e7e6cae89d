#pragma once

#include "host/host_key_state.h"
#include "host/host_services.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavelin {

// A host without a window, for tests, benchmarks and batch runs.
//
// With the virtual clock, sleeping advances the clock instead of waiting, so the clock follows
// emulated time and a run gives the same result on every machine. Keys are pressed by script
// at given clock times, file dialogs are answered from lists, and warning boxes, beeps and
// dialogs are recorded. Presented pictures land in a 660 x 420 RGB image.
//
// A presentation is kept as a copy of its indexed pixels and the palette of its moment, and goes
// into the RGB image only when something needs the image or draws over part of it: a run that
// presents the whole picture at every repaint tick converts it only once, at the end.
class HeadlessHost : public HostServices {
public:
    enum class ClockKind { Virtual, Real };

    static constexpr int WindowWidth = 660;
    static constexpr int WindowHeight = 420;

    explicit HeadlessHost(ClockKind clock = ClockKind::Virtual);

    // Scripting.
    void pressKey(uint32_t atMs, HostKey key, uint32_t holdMs = 40);
    // The next answer of a file dialog; nothing cancels it. A dialog whose title has answers
    // of its own (answerFileDialogTitled) never takes these. With no answer left, a dialog is
    // cancelled. A save dialog appends its default extension to an answer whose file name has
    // none, as a user's typed name gets it.
    void answerFileDialog(std::optional<std::string> path);
    void answerFileDialogTitled(std::string title, std::optional<std::string> path);
    void setFocus(bool focused) { focused_ = focused; }
    // The next answer of the Setup dialog; nothing cancels it. With no answer left, the dialog
    // is cancelled.
    void answerSetupDialog(std::optional<SetupChoice> choice) { setupAnswers_.push_back(choice); }
    // Holds or releases a key at once, without waiting for an event pump; a press also sets the
    // key's pressed-since-the-last-query latch.
    void setKeyDown(HostKey key, bool down);

    // Records.
    struct Warning {
        std::string caption;
        std::string text;
        BeepKind beep;
        std::string file; // the file it concerns
    };
    const std::vector<Warning>& warnings() const { return warnings_; }
    int beepCount() const { return beeps_; }
    const std::vector<FileDialogRequest>& fileDialogRequests() const { return fileRequests_; }
    // The modal dialogs in the order they were shown.
    enum class Dialog { About, Status, Setup };
    const std::vector<Dialog>& dialogs() const { return dialogs_; }
    const std::vector<StatusSnapshot>& statusDialogs() const { return statusShown_; }
    const std::vector<SetupChoice>& setupDialogs() const { return setupShown_; }
    // The last check mark set on a menu item, if any was set.
    std::optional<bool> menuChecked(MenuCommand command) const;
    bool debuggerWindowOpen() const { return debuggerOpen_; }
    // The registers the debugger window shows, if they were shown since it opened.
    const std::optional<RegisterSnapshot>& debuggerRegisters() const { return registers_; }
    bool windowOpen() const { return windowOpen_; }
    const std::string& windowTitle() const { return title_; }
    int timerPeriodMs() const { return timerPeriodMs_; }
    uint32_t pumpCount() const { return pumps_; }
    Rgb pixel(int x, int y) const {
        flushPresentation();
        return window_[y * WindowWidth + x];
    }
    const HostPalette& palette() const { return palette_; }

    // HostServices.
    bool openMainWindow(std::string_view title) override;
    void closeMainWindow() override;
    void presentImage(const PresentRequest& request) override;
    void setPalette(const HostPalette& palette) override { palette_ = palette; }
    void fillRect(Rect area, Rgb colour) override;
    bool keyDown(HostKey key) override { return keys_.query(key); }
    bool hasFocus() override { return focused_; }
    void pumpEvents(HostEvents& events) override;
    void startTimer(int periodMs) override;
    void stopTimer() override;
    uint32_t clockMs() override;
    void sleepMs(uint32_t milliseconds) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void warningBox(std::string_view caption, std::string_view text, BeepKind beep,
                    std::string_view file) override;
    void beep() override { ++beeps_; }
    void setMenuChecked(MenuCommand command, bool checked) override {
        menuChecks_[command] = checked;
    }
    void aboutDialog() override { dialogs_.push_back(Dialog::About); }
    void statusDialog(const StatusSnapshot& status) override;
    std::optional<SetupChoice> setupDialog(const SetupChoice& shown) override;
    void openDebuggerWindow() override;
    void closeDebuggerWindow() override;
    void showRegisters(const RegisterSnapshot& registers) override;

private:
    struct KeyEvent {
        uint32_t atMs;
        HostKey key;
        bool down;
    };

    // The latest presentation, not yet in the RGB image: its source pixels, top row first.
    struct PendingPresentation {
        bool active = false;
        std::vector<uint8_t> pixels;
        PresentRequest request{};
        Rect bounds{};  // where it may draw: the client area cut by its clip
        Rect covered{}; // where it draws
        HostPalette palette{};
    };
    void flushPresentation() const;

    ClockKind clockKind_;
    uint32_t virtualMs_ = 0;
    uint64_t realStartNs_ = 0;

    std::vector<KeyEvent> keyScript_; // sorted by time
    size_t nextKeyEvent_ = 0;
    HostKeyState keys_;
    bool focused_ = true;

    std::deque<std::optional<std::string>> fileAnswers_;
    std::map<std::string, std::deque<std::optional<std::string>>, std::less<>> titledAnswers_;
    std::vector<FileDialogRequest> fileRequests_;
    std::vector<Warning> warnings_;
    std::vector<Dialog> dialogs_;
    std::vector<StatusSnapshot> statusShown_;
    std::vector<SetupChoice> setupShown_;
    std::deque<std::optional<SetupChoice>> setupAnswers_;
    std::map<MenuCommand, bool> menuChecks_;
    bool debuggerOpen_ = false;
    std::optional<RegisterSnapshot> registers_;
    int beeps_ = 0;

    bool windowOpen_ = false;
    std::string title_;
    bool timerRunning_ = false;
    int timerPeriodMs_ = 0;
    uint32_t nextTimerMs_ = 0;
    uint32_t pumps_ = 0;

    HostPalette palette_{};
    mutable std::vector<Rgb> window_;
    mutable PendingPresentation pending_;
};

} // namespace tavelin
