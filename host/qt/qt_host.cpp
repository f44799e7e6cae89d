#include "host/qt/qt_host.h"

#include "host/present_image.h"
#include "host/qt/key_map.h"
#include "host/qt/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QStringList>
#include <chrono>
#include <thread>

namespace tavelin {

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRgb toQRgb(Rgb colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

} // namespace

QtHost::QtHost()
    : backing_(MainWindow::ClientWidth, MainWindow::ClientHeight, QImage::Format_RGB32) {
    backing_.fill(Qt::black);
    clock_.start();
    repaintTimer_.setTimerType(Qt::PreciseTimer);
    connect(&repaintTimer_, &QTimer::timeout, this, [this] { timerFired(); });
}

QtHost::~QtHost() = default;

bool QtHost::openMainWindow(std::string_view title) {
    window_ = std::make_unique<MainWindow>(backing_, [this] { windowClosed(); });
    window_->setWindowTitle(toQString(title));
    window_->installEventFilter(this);
    window_->show();
    window_->activateWindow();
    window_->setFocus();
    return true;
}

void QtHost::closeMainWindow() {
    if (!window_) return;
    window_->removeEventFilter(this);
    window_.reset();
}

void QtHost::presentImage(const PresentRequest& request) {
    Rect bounds = presentBounds(request, MainWindow::ClientWidth, MainWindow::ClientHeight);
    std::array<QRgb, 16> colours;
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = toQRgb(palette_[i]);
    presentPixels(request, bounds, [this, &colours](int x, int y, uint8_t pixel) {
        reinterpret_cast<QRgb*>(backing_.scanLine(y))[x] = colours[pixel];
    });
    if (window_) {
        QRect area(request.destX, request.destY, request.source.width() * request.scaleX,
                   request.source.height() * request.scaleY);
        window_->update(area & QRect(bounds.left, bounds.top, bounds.width(), bounds.height()));
    }
}

void QtHost::fillRect(Rect area, Rgb colour) {
    QPainter painter(&backing_);
    QRect rect(area.left, area.top, area.width(), area.height());
    painter.fillRect(rect, QColor(toQRgb(colour)));
    if (window_) window_->update(rect);
}

bool QtHost::hasFocus() {
    return window_ && window_->isActiveWindow();
}

void QtHost::pumpEvents(HostEvents& events) {
    events_ = &events;
    if (closePending_) {
        closePending_ = false;
        events.windowClosed();
    }
    if (tickPending_) {
        tickPending_ = false;
        events.timerTick();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    events_ = nullptr;
}

void QtHost::timerFired() {
    if (events_)
        events_->timerTick();
    else
        tickPending_ = true;
}

void QtHost::windowClosed() {
    if (events_)
        events_->windowClosed();
    else
        closePending_ = true;
}

bool QtHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!keyEvent->isAutoRepeat()) {
            HostKey key = hostKeyFromEvent(keyEvent->nativeScanCode(), keyEvent->key(),
                                           keyEvent->modifiers().testFlag(Qt::KeypadModifier));
            this->keyEvent(key, event->type() == QEvent::KeyPress);
        }
        return true;
    }
    if (watched == window_.get() && event->type() == QEvent::WindowDeactivate) {
        keys_.releaseAll();
    }
    return QObject::eventFilter(watched, event);
}

void QtHost::keyEvent(HostKey key, bool down) {
    if (key == HostKey::None) return;
    if (down) {
        if (events_) events_->keyDown(key);
        keys_.press(key);
    } else {
        keys_.release(key);
    }
}

void QtHost::startTimer(int periodMs) {
    repaintTimer_.start(periodMs);
}

void QtHost::stopTimer() {
    repaintTimer_.stop();
    tickPending_ = false;
}

uint32_t QtHost::clockMs() {
    return static_cast<uint32_t>(clock_.elapsed());
}

void QtHost::sleepMs(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::string> QtHost::fileDialog(const FileDialogRequest& request) {
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << QString("%1 (%2)").arg(toQString(filter.description), toQString(filter.pattern));
    QFileDialog dialog(window_.get(), toQString(request.title), QString(), filters.join(";;"));
    dialog.setDefaultSuffix(toQString(request.defaultExtension));
    if (!request.initialPath.empty()) dialog.selectFile(toQString(request.initialPath));
    if (request.kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

void QtHost::warningBox(std::string_view caption, std::string_view text, BeepKind,
                        std::string_view) {
    QApplication::beep();
    QMessageBox::warning(nullptr, toQString(caption), toQString(text));
}

void QtHost::beep() {
    QApplication::beep();
}

void QtHost::runModalDialog(ModalDialog dialog) {
    switch (dialog) {
    case ModalDialog::About:
        QMessageBox::about(window_.get(), "About",
                           "Computer simulator SHARP MZ821\n1.2\nTavelin, free software");
        break;
    }
}

} // namespace tavelin
