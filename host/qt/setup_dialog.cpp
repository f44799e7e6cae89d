#include "host/qt/setup_dialog.h"

#include "host/qt/dialog_template.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace tavelin {

SetupDialog::SetupDialog(QWidget* owner, const SetupChoice& shown) : QDialog(owner) {
    DialogUnits du = setUpDialog(this, "Setup", 186, 134);
    addGroupBox(this, du, "Setup RAMdisk", {15, 5, 120, 40});
    addText(this, du, "Size:", {25, 20, 30, 12}, Qt::AlignHCenter);

    size_ = new QComboBox(this);
    size_->setObjectName("1021");
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    for (const RamDiskSizeEntry& entry : RamDiskSizes) size_->addItem(entry.text);
    size_->setCurrentIndex(shown.sizeEntry);
    // The template's height is that of the dropped-down list; the closed box keeps its own.
    QRect at = du.rect(53, 20, 60, 60);
    size_->setGeometry(at.x(), at.y(), at.width(), size_->sizeHint().height());

    mz700Mode_ = addCheckBox(this, du, "MZ700 mode", {15, 55, 58, 10}, 1037);
    mz700Switch_ = addCheckBox(this, du, "MZ700 switch", {15, 70, 61, 10}, 1039);
    cmtPatch_ = addCheckBox(this, du, "CMT patch", {15, 85, 51, 10}, 1038);
    mz700Mode_->setChecked(shown.mz700Mode);
    mz700Switch_->setChecked(shown.mz700Switch);
    cmtPatch_->setChecked(shown.cmtPatch);

    QPushButton* ok = addButton(this, du, "&OK", {30, 113, 50, 14}, 1);
    QPushButton* cancel = addButton(this, du, "&Cancel", {105, 113, 50, 14}, 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    size_->setFocus();
}

SetupChoice SetupDialog::choice() const {
    int entry = size_->findText(size_->currentText(), Qt::MatchFixedString);
    return {entry < 0 ? NoSizeEntry : entry, mz700Mode_->isChecked(), mz700Switch_->isChecked(),
            cmtPatch_->isChecked()};
}

} // namespace tavelin
