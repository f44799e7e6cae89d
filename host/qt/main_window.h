#pragma once

#include "host/host_services.h"

#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <map>

class QAction;

namespace tavelin {

// The client area below the menu bar: 660 x 420 pixels showing the host's backing image.
class PictureWidget : public QWidget {
public:
    PictureWidget(const QImage& backing, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Taken here, so that they do not reach the main window a second time.
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }

private:
    const QImage& backing_;
};

// What the main window hands to the host.
struct MainWindowHandlers {
    std::function<void()> closed;
    std::function<void(MenuCommand)> command;
    std::function<void()> menuOpening;
};

// The emulator's only top-level window: menu 102 above a fixed client area. It cannot be resized
// or maximized. Every activation and deactivation greys "&Debugger".
class MainWindow : public QMainWindow {
public:
    static constexpr int ClientWidth = 660;
    static constexpr int ClientHeight = 420;

    MainWindow(const QImage& backing, MainWindowHandlers handlers);

    PictureWidget* picture() const { return picture_; }
    QAction* menuAction(MenuCommand command) const { return actions_.at(command); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    PictureWidget* picture_;
    std::function<void()> closed_;
    std::map<MenuCommand, QAction*> actions_;
};

} // namespace tavelin
