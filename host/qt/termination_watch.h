#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace tavelin {

// Every modal window and menu goes as if cancelled, the innermost first: a dialog is rejected
// (a file dialog chooses nothing), a message box and a menu are closed. Their event loops end
// when control comes back to them.
void closeModalWindows();

// Watches the descriptor that a termination signal makes readable. The notifier is heard in
// whichever event loop runs, the pump's, a modal dialog's or a menu's: on a signal the modal
// windows are closed and then the owner is told, to end the run as a closed main window does.
class TerminationWatch : public QObject {
public:
    TerminationWatch(int descriptor, std::function<void()> signalled);

private:
    void activated();

    QSocketNotifier notifier_;
    std::function<void()> signalled_;
};

} // namespace tavelin
