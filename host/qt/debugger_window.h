#pragma once

#include "host/debugger_view.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;

namespace tavelin {

// Dialog 108, "Debugger": a modeless window beside the main window that shows the processor's
// registers, "-" in every field until the first refresh. Whenever it is activated it hands the
// focus back through handBack. "OK" beeps and closes it; Escape and the close box close it.
class DebuggerWindow : public QDialog {
public:
    DebuggerWindow(QWidget* owner, std::function<void()> beep, std::function<void()> handBack);

    // At screen position (666, 0) with an outer size of 355 x 280 pixels.
    void place();
    void showRegisters(const RegisterSnapshot& registers);

protected:
    bool event(QEvent* event) override;

private:
    std::array<QLabel*, RegisterFieldCount> fields_{};
    std::function<void()> handBack_;
};

} // namespace tavelin
