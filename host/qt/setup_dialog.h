#pragma once

#include "host/setup_choice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace tavelin {

// Dialog 105, "Setup": the RAM disk size in a drop-down list whose edit field also takes typed
// text, and the three settings as check boxes. "&OK" accepts, "&Cancel", Escape and the close box
// reject; the machine's side applies what was accepted.
class SetupDialog : public QDialog {
public:
    SetupDialog(QWidget* owner, const SetupChoice& shown);

    // The size entry named by the edit text (NoSizeEntry when it names none) and the boxes.
    SetupChoice choice() const;

private:
    QComboBox* size_;
    QCheckBox* mz700Mode_;
    QCheckBox* mz700Switch_;
    QCheckBox* cmtPatch_;
};

} // namespace tavelin
