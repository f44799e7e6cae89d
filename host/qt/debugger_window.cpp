#include "host/qt/debugger_window.h"

#include "host/qt/dialog_template.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace tavelin {

namespace {

// The fields in the order of RegisterField: label, control number, position; each field is
// 30 x 10 units (the flags 77 x 10) with its label 15 units to its left (25 for the flags).
struct FieldPlace {
    const char* label;
    int number;
    int x, y;
};
constexpr FieldPlace Fields[RegisterFieldCount] = {
    {"PSW:", 1042, 40, 20}, {"AF:", 1029, 30, 35},  {"BC:", 1030, 30, 45},  {"DE:", 1031, 30, 55},
    {"HL:", 1028, 30, 65},  {"SP:", 1025, 30, 75},  {"PC:", 1024, 30, 85},  {"R:", 1041, 30, 95},
    {"AF':", 1033, 85, 35}, {"BC':", 1034, 85, 45}, {"DE':", 1035, 85, 55}, {"HL':", 1032, 85, 65},
    {"IX:", 1027, 85, 75},  {"IY:", 1026, 85, 85},  {"I:", 1040, 85, 95},
};

constexpr QSize OuterSize(355, 280);

} // namespace

DebuggerWindow::DebuggerWindow(QWidget* owner, std::function<void()> beep,
                               std::function<void()> handBack)
    : QDialog(owner), handBack_(std::move(handBack)) {
    DialogUnits du = setUpDialog(this, "Debugger", 232, 154);
    addGroupBox(this, du, "Registers", {5, 5, 120, 105});
    addGroupBox(this, du, "Instructions:", {135, 5, 90, 140});
    for (size_t i = 0; i < RegisterFieldCount; ++i) {
        const FieldPlace& place = Fields[i];
        bool flags = i == static_cast<size_t>(RegisterField::Psw);
        int labelWidth = flags ? 25 : 15;
        addText(this, du, place.label, {place.x - labelWidth, place.y, labelWidth, 10});
        fields_[i] = addText(this, du, "-", {place.x, place.y, flags ? 77 : 30, 10}, Qt::AlignLeft,
                             place.number);
    }
    QPushButton* ok = addButton(this, du, "OK", {5, 135, 50, 14}, 1);
    connect(ok, &QPushButton::clicked, this, [this, beep] {
        beep();
        accept();
    });
}

void DebuggerWindow::place() {
    QSize frame = frameGeometry().size() - size();
    setFixedSize(OuterSize - frame);
    move(666, 0);
}

void DebuggerWindow::showRegisters(const RegisterSnapshot& registers) {
    std::array<std::string, RegisterFieldCount> texts = registerTexts(registers);
    for (size_t i = 0; i < RegisterFieldCount; ++i)
        fields_[i]->setText(QString::fromStdString(texts[i]));
}

bool DebuggerWindow::event(QEvent* event) {
    bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate) handBack_();
    return handled;
}

} // namespace tavelin
