#pragma once

#include "host/host_key_state.h"
#include "host/host_services.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <memory>

class QWidget;

namespace tavelin {

class MainWindow;

// The desktop host. The processor loop is the program's main loop: Qt's events are handled
// only inside pumpEvents, and modal dialogs run their own event loop from there, so the
// machine stands still while one is open.
class QtHost : public QObject, public HostServices {
public:
    QtHost();
    ~QtHost() override;

    bool openMainWindow(std::string_view title) override;
    void closeMainWindow() override;
    void presentImage(const PresentRequest& request) override;
    void setPalette(const HostPalette& palette) override { palette_ = palette; }
    void fillRect(Rect area, Rgb colour) override;
    bool keyDown(HostKey key) override { return keys_.query(key); }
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
    void runModalDialog(ModalDialog dialog) override;

    MainWindow* mainWindow() const { return window_.get(); }
    const QImage& backingImage() const { return backing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyEvent(HostKey key, bool down);
    void timerFired();
    void windowClosed();

    std::unique_ptr<MainWindow> window_;
    QImage backing_; // the window's client area, 660 x 420
    HostPalette palette_{};
    HostKeyState keys_;
    // The receiver of the pump in progress; what happens outside a pump (in the message box of
    // a reset, say) waits for the next one.
    HostEvents* events_ = nullptr;
    bool tickPending_ = false;
    bool closePending_ = false;
    QTimer repaintTimer_;
    QElapsedTimer clock_;
};

} // namespace tavelin
