#include "host/qt/main_window.h"

#include "host/qt/main_menu.h"
#include "host/qt/program_icon.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>

namespace tavelin {

PictureWidget::PictureWidget(const QImage& backing, QWidget* parent)
    : QWidget(parent), backing_(backing) {
    setFixedSize(MainWindow::ClientWidth, MainWindow::ClientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), backing_, event->rect());
}

MainWindow::MainWindow(const QImage& backing, MainWindowHandlers handlers)
    : picture_(new PictureWidget(backing, this)), closed_(std::move(handlers.closed)) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon());
    // The menu stays in the window, also on desktops that show menus in a bar of their own.
    menuBar()->setNativeMenuBar(false);
    actions_ =
        buildMainMenu(menuBar(), std::move(handlers.command), std::move(handlers.menuOpening));
    setCentralWidget(picture_);
    setFocusProxy(picture_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(0, 0);
}

// Since every activation greys it, "&Debugger" cannot be chosen from the menu.
bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        actions_.at(MenuCommand::Debugger)->setEnabled(false);
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    closed_();
    event->accept();
}

} // namespace tavelin
