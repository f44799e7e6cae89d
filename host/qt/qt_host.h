#pragma once

#include "host/host_services.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <array>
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
    bool keyDown(HostKey key) override;
    bool hasFocus() override;
    void pumpEvents(KeyDownHandler onKeyDown) override;
    void startTimer(int periodMs, TimerProcedure procedure) override;
    void stopTimer() override;
    uint32_t clockMs() override;
    void sleepMs(uint32_t milliseconds) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void warningBox(std::string_view caption, std::string_view text, BeepKind beep) override;
    void beep() override;
    void runModalDialog(ModalDialog dialog) override;

    MainWindow* mainWindow() const { return window_.get(); }
    const QImage& backingImage() const { return backing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyEvent(HostKey key, bool down);

    std::unique_ptr<MainWindow> window_;
    QImage backing_; // the window's client area, 660 x 420
    HostPalette palette_{};
    std::array<bool, HostKeyCount> down_{};
    std::array<bool, HostKeyCount> pressedLatch_{};
    KeyDownHandler onKeyDown_ = nullptr;
    QTimer repaintTimer_;
    TimerProcedure timerProcedure_ = nullptr;
    QElapsedTimer clock_;
};

} // namespace tavelin
