#pragma once

#include "host/host_services.h"

#include <functional>
#include <map>

class QAction;
class QMenuBar;

namespace tavelin {

// Menu 102 of the main window. A tab in an item's text sets off the shortcut shown at its right;
// the keys themselves are read by the event pump, not by the menu.
struct MenuItem {
    const char* menu;
    const char* text; // nullptr: a separator
    MenuCommand command;
};

inline constexpr MenuItem MainMenu[] = {
    {"&File", nullptr, {}},
    {"&File", "E&xit\tF10", MenuCommand::Exit},
    {"&Configuration", "&RESET\tF11", MenuCommand::Reset},
    {"&Configuration", "S&tatus", MenuCommand::Status},
    {"&Configuration", nullptr, {}},
    {"&Configuration", "&Color / Black-White", MenuCommand::ColorBlackWhite},
    {"&Configuration", "&Setup", MenuCommand::Setup},
    {"&Configuration", nullptr, {}},
    {"&Configuration", "&Debugger", MenuCommand::Debugger},
    {"&Utilities", "&Load font", MenuCommand::LoadFont},
    {"&Help", "&About", MenuCommand::About},
};

// Fills the menu bar: chosen gets each command, opening is called when a menu is about to open.
// "&Color / Black-White" has a check mark, set at the start. Returns each command's item.
std::map<MenuCommand, QAction*> buildMainMenu(QMenuBar* bar,
                                              std::function<void(MenuCommand)> chosen,
                                              std::function<void()> opening);

} // namespace tavelin
