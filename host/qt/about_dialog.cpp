#include "host/qt/about_dialog.h"

#include "host/qt/dialog_template.h"
#include "host/qt/program_icon.h"

#include <QLabel>
#include <QPushButton>

namespace tavelin {

AboutDialog::AboutDialog(QWidget* owner, std::function<void()> beep) : QDialog(owner) {
    DialogUnits du = setUpDialog(this, "About", 207, 92);
    addGroupBox(this, du, QString(), {7, 7, 193, 44});
    // An icon keeps its own size of 32 x 32 pixels.
    auto* icon = new QLabel(this);
    icon->setObjectName("101");
    icon->setPixmap(programIcon().pixmap(32, 32));
    icon->setGeometry(du.x(20), du.y(20), 32, 32);
    addText(this, du, AboutText, {60, 20, 127, 25});

    QPushButton* ok = addButton(this, du, "OK", {78, 70, 50, 14}, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this, beep] {
        beep();
        accept();
    });
}

} // namespace tavelin
