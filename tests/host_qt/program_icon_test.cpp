// The program's icon on its windows: the picture drawn in packaging/icon.txt, from the
// program's resources.
#include "host/qt/about_dialog.h"
#include "host/qt/main_window.h"
#include "host/qt/program_icon.h"
#include "host/qt/qt_host.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace tavelin;

namespace {

TEST(ProgramIcon, IsTheDrawnIconOnEveryWindow) {
    setProgramIcon();
    QIcon icon = QApplication::windowIcon();
    EXPECT_EQ(icon.pixmap(64, 64).toImage(), programIcon().pixmap(64, 64).toImage());
    ASSERT_FALSE(icon.isNull());
    QImage image = icon.pixmap(256, 256).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(256, 256));
    // Each of the 32 x 32 drawn pixels is 8 x 8 here: the corner is clear, the outline dark
    // grey, the screen blue and the M on it white.
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0);
    EXPECT_EQ(image.pixel(3 * 8 + 4, 1 * 8 + 4), qRgb(0x20, 0x20, 0x20));
    EXPECT_EQ(image.pixel(6 * 8 + 4, 4 * 8 + 4), qRgb(0x00, 0x00, 0xC0));
    EXPECT_EQ(image.pixel(8 * 8 + 4, 5 * 8 + 4), qRgb(0xFF, 0xFF, 0xFF));

    QtHost host;
    ASSERT_TRUE(host.openMainWindow("icon"));
    EXPECT_EQ(host.mainWindow()->windowIcon().pixmap(64, 64).toImage(),
              icon.pixmap(64, 64).toImage());
    host.closeMainWindow();

    AboutDialog about(nullptr, [] {});
    QLabel* shown = about.findChild<QLabel*>("101");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixmap().toImage(), icon.pixmap(32, 32).toImage());
}

} // namespace
