#pragma once

#include "host/status_view.h"

#include <QDialog>
#include <functional>

namespace tavelin {

// Dialog 103, "Status": the machine's mode, memory mapping, GDG formats and interrupt set-up,
// written once when it opens. "OK" beeps and closes; Escape and the close box close it.
class StatusDialog : public QDialog {
public:
    StatusDialog(QWidget* owner, const StatusSnapshot& status, std::function<void()> beep);
};

} // namespace tavelin
