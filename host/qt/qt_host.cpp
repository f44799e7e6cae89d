#include "host/qt/qt_host.h"

#include "files/printable_text.h"
#include "host/present_image.h"
#include "host/qt/about_dialog.h"
#include "host/qt/key_map.h"
#include "host/qt/main_window.h"
#include "host/qt/setup_dialog.h"
#include "host/qt/status_dialog.h"
#include "host/termination_signals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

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

void QtHost::watchTerminationSignals() {
    int descriptor = terminationSignalDescriptor();
    if (descriptor >= 0 && !terminationWatch_)
        terminationWatch_ =
            std::make_unique<TerminationWatch>(descriptor, [this] { windowClosed(); });
}

bool QtHost::openMainWindow(std::string_view title) {
    MainWindowHandlers handlers{[this] { windowClosed(); },
                                [this](MenuCommand command) { menuCommand(command); },
                                [this] { menuOpening(); }};
    window_ = std::make_unique<MainWindow>(backing_, std::move(handlers));
    window_->setWindowTitle(toQString(title));
    window_->installEventFilter(this);
    window_->picture()->installEventFilter(this);
    // A file dropped onto the window becomes the next tape dialog's proposal.
    window_->setAcceptDrops(true);
    window_->show();
    window_->windowHandle()->installEventFilter(this);
    window_->activateWindow();
    window_->setFocus();
    // Shown for the first time: the whole client area is to be painted.
    pending_.exposed = true;
    return true;
}

void QtHost::closeMainWindow() {
    if (!window_) return;
    destroyDebugger();
    window_->windowHandle()->removeEventFilter(this);
    window_->picture()->removeEventFilter(this);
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
        window_->picture()->update(area &
                                   QRect(bounds.left, bounds.top, bounds.width(), bounds.height()));
    }
}

void QtHost::fillRect(Rect area, Rgb colour) {
    QPainter painter(&backing_);
    QRect rect(area.left, area.top, area.width(), area.height());
    painter.fillRect(rect, QColor(toQRgb(colour)));
    if (window_) window_->picture()->update(rect);
}

bool QtHost::hasFocus() {
    return window_ && window_->isActiveWindow();
}

void QtHost::pumpEvents(HostEvents& events) {
    if (keySource_) keySource_->poll(sourceKeys_);
    events_ = &events;
    if (caughtTerminationSignal()) events.windowClosed();
    deliverPending(events);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // An open menu holds the machine, as a menu's own loop holds it on other hosts; the timer
    // keeps ticking meanwhile.
    while (QApplication::activePopupWidget())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    deliverPending(events);
    events_ = nullptr;
}

void QtHost::deliverPending(HostEvents& events) {
    Pending pending = std::exchange(pending_, Pending{});
    if (pending.close) events.windowClosed();
    if (pending.debuggerClosed) events.debuggerClosed();
    for (MenuCommand command : pending.commands) events.menuCommand(command);
    for (const std::string& path : pending.droppedFiles) events.fileDropped(path);
    if (pending.tick) events.timerTick();
    if (pending.exposed)
        events.windowExposed({0, 0, MainWindow::ClientWidth, MainWindow::ClientHeight});
}

void QtHost::timerFired() {
    if (events_)
        events_->timerTick();
    else
        pending_.tick = true;
}

// The debugger window goes with its owner.
void QtHost::windowClosed() {
    destroyDebugger();
    if (events_)
        events_->windowClosed();
    else
        pending_.close = true;
}

void QtHost::menuCommand(MenuCommand command) {
    if (events_)
        events_->menuCommand(command);
    else
        pending_.commands.push_back(command);
}

void QtHost::menuOpening() {
    if (events_) events_->menuOpening();
}

// Takes one local file, dragged onto the window or dropped there; a drop is handed over at the
// end of the pump. True when the event was one of these.
bool QtHost::dragEvent(QEvent* event) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
        event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData()->urls();
    QString path = urls.size() == 1 && urls[0].isLocalFile() ? urls[0].toLocalFile() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) pending_.droppedFiles.push_back(path.toStdString());
    return true;
}

bool QtHost::eventFilter(QObject* watched, QEvent* event) {
    if (!window_) return QObject::eventFilter(watched, event);
    if (watched == window_.get() && dragEvent(event)) return true;
    // Key events are recorded and then go on to the window, which takes them without turning
    // them into characters: the machine reads key states.
    if ((watched == window_->picture() || watched == window_.get()) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!keyEvent->isAutoRepeat()) {
            HostKey key = hostKeyFromEvent(keyEvent->nativeScanCode(), keyEvent->key(),
                                           keyEvent->modifiers().testFlag(Qt::KeypadModifier));
            this->keyEvent(key, event->type() == QEvent::KeyPress);
        }
    }
    if (watched == window_.get() && event->type() == QEvent::WindowDeactivate) keys_.releaseAll();
    // Uncovered or shown again: the whole client area is painted anew at the end of the pump.
    if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
        window_->windowHandle()->isExposed())
        pending_.exposed = true;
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
    pending_.tick = false;
}

uint32_t QtHost::clockMs() {
    return static_cast<uint32_t>(clock_.elapsed());
}

void QtHost::sleepMs(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// While the program ends after a signal, every dialog is cancelled before it shows.
std::optional<std::string> QtHost::fileDialog(const FileDialogRequest& request) {
    if (caughtTerminationSignal()) return std::nullopt;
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

// Qt has a single beep, so both kinds of beep sound the same. The file the box concerns is
// named under its text. While the program ends after a signal the box would hold it up, so its
// text goes to standard error instead.
void QtHost::warningBox(std::string_view caption, std::string_view text, BeepKind,
                        std::string_view file) {
    if (caughtTerminationSignal()) {
        std::string where = file.empty() ? "" : ", file " + printableText(file);
        std::fprintf(
            stderr,
            "Tavelin: warning box \"%.*s\": \"%.*s\"%s (not shown: the program is ending)\n",
            static_cast<int>(caption.size()), caption.data(), static_cast<int>(text.size()),
            text.data(), where.c_str());
        return;
    }
    QApplication::beep();
    QMessageBox box(QMessageBox::Warning, toQString(caption), toQString(text), QMessageBox::Ok);
    if (!file.empty()) box.setInformativeText(toQString(file));
    box.exec();
}

void QtHost::beep() {
    QApplication::beep();
}

void QtHost::setMenuChecked(MenuCommand command, bool checked) {
    if (window_) window_->menuAction(command)->setChecked(checked);
}

void QtHost::aboutDialog() {
    if (caughtTerminationSignal()) return;
    AboutDialog dialog(window_.get(), [this] { beep(); });
    dialog.exec();
}

void QtHost::statusDialog(const StatusSnapshot& status) {
    if (caughtTerminationSignal()) return;
    StatusDialog dialog(window_.get(), status, [this] { beep(); });
    dialog.exec();
}

std::optional<SetupChoice> QtHost::setupDialog(const SetupChoice& shown) {
    if (caughtTerminationSignal()) return std::nullopt;
    SetupDialog dialog(window_.get(), shown);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

void QtHost::openDebuggerWindow() {
    if (debugger_ || !window_) return;
    MainWindow* owner = window_.get();
    debugger_ = new DebuggerWindow(
        owner, [this] { beep(); }, [owner] { owner->activateWindow(); });
    connect(debugger_, &QDialog::finished, this, [this] { debuggerFinished(); });
    debugger_->show();
    debugger_->place();
    owner->activateWindow();
}

void QtHost::closeDebuggerWindow() {
    destroyDebugger();
}

void QtHost::showRegisters(const RegisterSnapshot& registers) {
    if (debugger_) debugger_->showRegisters(registers);
}

// Closed by the user: its OK button, its close box or Escape.
void QtHost::debuggerFinished() {
    destroyDebugger();
    if (events_)
        events_->debuggerClosed();
    else
        pending_.debuggerClosed = true;
}

void QtHost::destroyDebugger() {
    if (!debugger_) return;
    debugger_->disconnect(this);
    debugger_->hide();
    debugger_->deleteLater();
    debugger_ = nullptr;
}

} // namespace tavelin
