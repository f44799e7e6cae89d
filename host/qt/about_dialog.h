#pragma once

#include <QDialog>
#include <functional>

namespace tavelin {

inline constexpr const char* AboutText = "Computer simulator SHARP MZ821\n"
                                         "1.2\n"
                                         "Tavelin, free software";

// Dialog 104, "About": the program's icon, description and version. "OK" beeps and closes;
// Escape and the close box close it.
class AboutDialog : public QDialog {
public:
    AboutDialog(QWidget* owner, std::function<void()> beep);
};

} // namespace tavelin
