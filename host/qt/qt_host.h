#pragma once

#include "host/host_key_source.h"
#include "host/host_key_state.h"
#include "host/host_services.h"
#include "host/qt/debugger_window.h"
#include "host/qt/termination_watch.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class QWidget;

namespace tavelin {

class MainWindow;

// The desktop host. The processor loop is the program's main loop: Qt's events are handled
// only inside pumpEvents, and modal dialogs run their own event loop from there, so the
// machine stands still while one is open. So does it while a menu is open: the pump returns
// only when the menu has closed.
class QtHost : public QObject, public HostServices {
public:
    QtHost();
    ~QtHost() override;

    bool openMainWindow(std::string_view title) override;
    void closeMainWindow() override;
    void presentImage(const PresentRequest& request) override;
    void setPalette(const HostPalette& palette) override { palette_ = palette; }
    void fillRect(Rect area, Rgb colour) override;
    // The window's keys, and those of the key source: each query clears both latches.
    bool keyDown(HostKey key) override {
        bool keyboard = keys_.query(key);
        return sourceKeys_.query(key) || keyboard;
    }
    bool hasFocus() override;
    void pumpEvents(HostEvents& events) override;
    void startTimer(int periodMs) override;
    void stopTimer() override;
    uint32_t clockMs() override;
    void sleepMs(uint32_t milliseconds) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void warningBox(std::string_view caption, std::string_view text, BeepKind beep,
                    std::string_view file) override;
    void beep() override;
    void setMenuChecked(MenuCommand command, bool checked) override;
    void aboutDialog() override;
    void statusDialog(const StatusSnapshot& status) override;
    std::optional<SetupChoice> setupDialog(const SetupChoice& shown) override;
    void openDebuggerWindow() override;
    void closeDebuggerWindow() override;
    void showRegisters(const RegisterSnapshot& registers) override;

    // Once the termination signals are caught: a signal closes whatever dialog, box or menu is
    // open and then the main window. A dialog or box asked for after a signal is not shown.
    void watchTerminationSignals();

    // Keys from elsewhere, polled at every pump (a game controller's, say); none by default.
    void setKeySource(HostKeySource* source) { keySource_ = source; }

    MainWindow* mainWindow() const { return window_.get(); }
    DebuggerWindow* debuggerWindow() const { return debugger_; }
    const QImage& backingImage() const { return backing_; }
    int timerPeriodMs() const { return repaintTimer_.interval(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What happens while no pump is in progress (in the message box of a reset, say) waits for
    // the next one.
    struct Pending {
        bool close = false;
        bool tick = false;
        bool exposed = false;
        bool debuggerClosed = false;
        std::vector<MenuCommand> commands;
        std::vector<std::string> droppedFiles;
    };

    void keyEvent(HostKey key, bool down);
    void timerFired();
    void windowClosed();
    void menuCommand(MenuCommand command);
    void menuOpening();
    void debuggerFinished();
    bool dragEvent(QEvent* event);
    void deliverPending(HostEvents& events);
    void destroyDebugger();

    std::unique_ptr<MainWindow> window_;
    QPointer<DebuggerWindow> debugger_;
    QImage backing_; // the window's client area, 660 x 420
    HostPalette palette_{};
    HostKeyState keys_;
    HostKeySource* keySource_ = nullptr;
    HostKeyState sourceKeys_;
    HostEvents* events_ = nullptr; // the receiver of the pump in progress
    Pending pending_;
    QTimer repaintTimer_;
    QElapsedTimer clock_;
    std::unique_ptr<TerminationWatch> terminationWatch_;
};

} // namespace tavelin
