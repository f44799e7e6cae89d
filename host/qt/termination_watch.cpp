#include "host/qt/termination_watch.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <utility>

#include <unistd.h>

namespace tavelin {

void closeModalWindows() {
    for (;;) {
        QWidget* widget = QApplication::activePopupWidget();
        if (!widget) widget = QApplication::activeModalWidget();
        if (!widget) return;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
        // One that refuses (a close event ignored) is hidden, which ends its modality as well.
        if (widget->isVisible()) widget->hide();
    }
}

TerminationWatch::TerminationWatch(int descriptor, std::function<void()> signalled)
    : notifier_(descriptor, QSocketNotifier::Read), signalled_(std::move(signalled)) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { activated(); });
}

void TerminationWatch::activated() {
    // Emptied so that the notifier stays quiet until the next signal.
    std::uint64_t count;
    [[maybe_unused]] ssize_t read =
        ::read(static_cast<int>(notifier_.socket()), &count, sizeof count);
    closeModalWindows();
    signalled_();
}

} // namespace tavelin
