#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tavelin {

// The dialogs are laid out as dialog templates are: positions and sizes in dialog units, a
// quarter of the dialog font's average character width across and an eighth of its height down.
// Controls are children of the dialog itself, group boxes included, and are named by their
// control numbers.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }
    // Pixels, rounded to the nearest.
    int x(int units) const { return (units * baseX_ + 2) / 4; }
    int y(int units) const { return (units * baseY_ + 4) / 8; }
    // The corners are converted, so that adjoining controls stay adjoining.
    QRect rect(int left, int top, int width, int height) const {
        return QRect(QPoint(x(left), y(top)), QPoint(x(left + width) - 1, y(top + height) - 1));
    }
    QSize size(int width, int height) const { return QSize(x(width), y(height)); }

private:
    int baseX_, baseY_;
};

// The dialogs' font: 8 point "MS Sans Serif", or the nearest sans serif face the host has.
QFont dialogFont();

// Gives the dialog its caption and the dialog font, and fixes its client size in dialog units: it
// cannot be resized. Returns the dialog units of its font.
DialogUnits setUpDialog(QWidget* dialog, const QString& caption, int width, int height);

// Controls at their dialog-unit rectangles. A control number of 0 leaves the control unnamed.
QLabel* addText(QWidget* dialog, const DialogUnits& units, const QString& text, QRect at,
                Qt::Alignment alignment = Qt::AlignLeft, int number = 0);
QGroupBox* addGroupBox(QWidget* dialog, const DialogUnits& units, const QString& title, QRect at);
QPushButton* addButton(QWidget* dialog, const DialogUnits& units, const QString& text, QRect at,
                       int number);
QCheckBox* addCheckBox(QWidget* dialog, const DialogUnits& units, const QString& text, QRect at,
                       int number);

} // namespace tavelin
