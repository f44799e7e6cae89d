#include "host/qt/program_icon.h"

#include <QApplication>

namespace tavelin {

QIcon programIcon() {
    return QIcon(QStringLiteral(":/icons/tavelin.png"));
}

void setProgramIcon() {
    QApplication::setWindowIcon(programIcon());
}

} // namespace tavelin
