#include "host/qt/program_icon.h"

#include <QApplication>
#include <QIcon>

namespace tavelin {

void setProgramIcon() {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin.png")));
}

} // namespace tavelin
