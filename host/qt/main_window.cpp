#include "host/qt/main_window.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tavelin {

MainWindow::MainWindow(const QImage& backing, std::function<void()> closed)
    : backing_(backing), closed_(std::move(closed)) {
    setFixedSize(ClientWidth, ClientHeight);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    move(0, 0);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), backing_, event->rect());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    closed_();
    event->accept();
}

} // namespace tavelin
