#include "host/qt/dialog_template.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace tavelin {

namespace {

QRect pixels(const DialogUnits& units, QRect at) {
    return units.rect(at.x(), at.y(), at.width(), at.height());
}

void name(QWidget* control, int number) {
    if (number != 0) control->setObjectName(QString::number(number));
}

} // namespace

// The base units of a font as dialog templates take them: the average width of the 52 letters,
// rounded, and the font's height.
DialogUnits::DialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogUnits setUpDialog(QWidget* dialog, const QString& caption, int width, int height) {
    dialog->setWindowTitle(caption);
    dialog->setFont(dialogFont());
    DialogUnits units(dialog->font());
    dialog->setFixedSize(units.size(width, height));
    return units;
}

QLabel* addText(QWidget* dialog, const DialogUnits& units, const QString& text, QRect at,
                Qt::Alignment alignment, int number) {
    auto* label = new QLabel(text, dialog);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(pixels(units, at));
    name(label, number);
    return label;
}

QGroupBox* addGroupBox(QWidget* dialog, const DialogUnits& units, const QString& title, QRect at) {
    auto* group = new QGroupBox(title, dialog);
    group->setGeometry(pixels(units, at));
    group->lower(); // beneath the controls it frames
    return group;
}

QPushButton* addButton(QWidget* dialog, const DialogUnits& units, const QString& text, QRect at,
                       int number) {
    auto* button = new QPushButton(text, dialog);
    button->setGeometry(pixels(units, at));
    button->setAutoDefault(false);
    name(button, number);
    return button;
}

// A check box is as wide as its text needs, at least: the host's box and spacing may be wider
// than those the template was drawn for.
QCheckBox* addCheckBox(QWidget* dialog, const DialogUnits& units, const QString& text, QRect at,
                       int number) {
    auto* box = new QCheckBox(text, dialog);
    QRect rect = pixels(units, at);
    rect.setWidth(std::max(rect.width(), box->sizeHint().width()));
    box->setGeometry(rect);
    name(box, number);
    return box;
}

} // namespace tavelin
