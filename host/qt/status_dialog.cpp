#include "host/qt/status_dialog.h"

#include "host/qt/dialog_template.h"

#include <QLabel>
#include <QPushButton>

namespace tavelin {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

StatusDialog::StatusDialog(QWidget* owner, const StatusSnapshot& status, std::function<void()> beep)
    : QDialog(owner) {
    DialogUnits du = setUpDialog(this, "Status", 297, 133);
    StatusTexts t = statusTexts(status);

    addText(this, du, "System mode:", {15, 10, 48, 8});
    addText(this, du, text(t.systemMode), {65, 10, 40, 8}, Qt::AlignLeft, 1000);

    addGroupBox(this, du, "Memory mapping", {10, 25, 95, 70});
    struct Row {
        int y;
        QString start, end;
        const std::string& field;
        int startNumber, endNumber, fieldNumber;
    };
    const Row rows[] = {
        {40, "0000 -", "0FFF:", t.page0000, 0, 0, 1001},
        {50, "1000 -", "1FFF:", t.page1000, 0, 0, 1002},
        {60, text(t.row3Start), text(t.row3End), t.row3, 1017, 1018, 1003},
        {70, text(t.row4Start), text(t.row4End), t.row4, 1019, 1020, 1004},
        {80, "E000 -", "FFFF:", t.pageE000, 0, 0, 1005},
    };
    for (const Row& row : rows) {
        addText(this, du, row.start, {15, row.y, 28, 8}, Qt::AlignRight, row.startNumber);
        addText(this, du, row.end, {45, row.y, 22, 8}, Qt::AlignRight, row.endNumber);
        addText(this, du, text(row.field), {70, row.y, 30, 8}, Qt::AlignLeft, row.fieldNumber);
    }

    addGroupBox(this, du, "Video", {120, 5, 170, 50});
    addText(this, du, "Mode:", {130, 20, 28, 8});
    addText(this, du, "Write:", {130, 30, 28, 8});
    addText(this, du, "Read:", {130, 40, 28, 8});
    addText(this, du, text(t.displayMode), {160, 20, 125, 8}, Qt::AlignLeft, 1012);
    addText(this, du, text(t.writeFormat), {160, 30, 125, 8}, Qt::AlignLeft, 1013);
    addText(this, du, text(t.readFormat), {160, 40, 125, 8}, Qt::AlignLeft, 1014);

    // The I register and a vector side by side read as the vector table's address.
    addGroupBox(this, du, "Interrupt", {180, 60, 110, 65});
    addText(this, du, "Mode:", {190, 75, 28, 8});
    addText(this, du, text(t.interrupt), {220, 75, 65, 8}, Qt::AlignLeft, 1016);
    addText(this, du, "Vector:", {190, 90, 28, 8});
    addText(this, du, text(t.vectorHigh), {220, 91, 10, 8}, Qt::AlignRight, 1021);
    addText(this, du, text(t.pioVectorA), {230, 91, 20, 8}, Qt::AlignLeft, 1022);
    addText(this, du, text(t.pioVectorB), {230, 102, 20, 8}, Qt::AlignLeft, 1023);
    addText(this, du, text(t.sioVector), {230, 113, 20, 8}, Qt::AlignLeft, 1024);
    addText(this, du, "PIO A", {250, 91, 30, 8});
    addText(this, du, "PIO B", {250, 102, 30, 8});
    addText(this, du, "SIO", {250, 113, 30, 8});

    QPushButton* ok = addButton(this, du, "OK", {80, 110, 50, 14}, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this, beep] {
        beep();
        accept();
    });
}

} // namespace tavelin
