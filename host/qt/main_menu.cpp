#include "host/qt/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace tavelin {

std::map<MenuCommand, QAction*> buildMainMenu(QMenuBar* bar,
                                              std::function<void(MenuCommand)> chosen,
                                              std::function<void()> opening) {
    std::map<MenuCommand, QAction*> actions;
    QMenu* menu = nullptr;
    QString title;
    for (const MenuItem& item : MainMenu) {
        if (!menu || title != QString::fromUtf8(item.menu)) {
            title = QString::fromUtf8(item.menu);
            menu = bar->addMenu(title);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [opening] { opening(); });
        }
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        MenuCommand command = item.command;
        QObject::connect(action, &QAction::triggered, action,
                         [chosen, command] { chosen(command); });
        actions[command] = action;
    }
    QAction* colours = actions.at(MenuCommand::ColorBlackWhite);
    colours->setCheckable(true);
    colours->setChecked(true);
    return actions;
}

} // namespace tavelin
