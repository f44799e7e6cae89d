#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program.h"
#include "cpu/signals.h"
#include "host/headless/headless_host.h"
#include "host/qt/key_map.h"
#include "host/qt/main_window.h"
#include "host/qt/qt_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <sys/resource.h>

using namespace tavelin;

namespace {

// Takes no notice of what a pump hands over.
struct IgnoredEvents final : HostEvents {
    void keyDown(HostKey) override {}
    void windowClosed() override {}
    void timerTick() override {}
    void menuCommand(MenuCommand) override {}
    void debuggerClosed() override {}
    void windowExposed(Rect) override {}
};

// Runs a test in a fresh working directory, optionally with zero-filled ROM and font images in
// its rom folder, and goes back afterwards. The monitor image begins with JR $, so that the
// processor waits there instead of running into the patched tape routines and their dialogs.
class WorkingDirectory {
public:
    explicit WorkingDirectory(bool withRoms) {
        char pattern[] = "/tmp/tavelin-qt-XXXXXX";
        path_ = mkdtemp(pattern);
        std::filesystem::create_directory(path_ / "rom");
        if (withRoms) {
            const std::pair<const char*, size_t> images[] = {
                {"MZ700a.rom", 4096}, {"9Z_504M.rom", 8192}, {"CGROM.fon", 4096}};
            for (auto [name, size] : images) {
                std::string image(size, '\0');
                if (name == std::string_view("MZ700a.rom")) image.replace(0, 2, "\x18\xFE");
                std::ofstream(path_ / "rom" / name, std::ios::binary) << image;
            }
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkingDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_, previous_;
};

TEST(QtHost, StartsTheMachineAndQuitsOnF10) {
    WorkingDirectory directory(true);
    QtHost host;
    Session session(host, parseCommandLine("-s50"), std::filesystem::current_path());
    QTimer::singleShot(300, [&host] { QTest::keyClick(host.mainWindow(), Qt::Key_F10); });
    EXPECT_EQ(runSession(session), ExitNormal);
    EXPECT_EQ(session.machine->signals.pending & (SignalQuit | SignalReset), SignalQuit);
    EXPECT_EQ(host.mainWindow(), nullptr); // destroyed at shutdown
}

TEST(QtHost, MissingRomsShowAWarningBoxAndTheMachineRunsOn) {
    WorkingDirectory directory(false);
    QtHost host;
    QStringList seen;
    QTimer closer;
    // Without a monitor the processor runs through zeros into the patched tape routines, whose
    // file dialogs are cancelled here; the run ends by closing the main window, which the
    // machine sees at its next event pump.
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&closer, &QTimer::timeout, [&seen, &host, &clock] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->windowTitle() + ": " + box->text();
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->reject();
        }
        if (clock.elapsed() >= 600 && host.mainWindow()) host.mainWindow()->close();
    });
    closer.start(20);
    EXPECT_EQ(programEntry(host, ""), ExitNormal);
    // One box per missing file at the reset: the monitor ROM (the upper ROM is then not tried)
    // and the font.
    EXPECT_EQ(seen, QStringList({"Chyba!: Chyba při nahrávání souboru!",
                                 "Chyba!: Chyba při nahrávání souboru!"}));
}

// The program's bytes as the monitor ROM of the working directory's rom folder.
void placeMonitor(const std::string& program) {
    std::ifstream in(std::string(TAVELIN_PROGRAMS_DIR) + "/" + program + ".bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << program << ".bin was not assembled";
    bytes.resize(4096, '\0');
    std::ofstream("rom/MZ700a.rom", std::ios::binary) << bytes;
}

TEST(QtHost, AnImageThatCannotBeWrittenBackIsNamedInABoxBeforeTheExit) {
    // The program formats the floppy; beyond a file size limit (which holds for root too) the
    // image cannot be written back at the exit, and the old one stays.
    WorkingDirectory directory(true);
    placeMonitor("floppy_format");
    std::ofstream("rom/FDisk.bin", std::ios::binary) << std::string(100, 'x');
    QtHost host;
    Session session(host, parseCommandLine("-s50"), std::filesystem::current_path());
    QStringList seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->windowTitle() + ": " + box->text() + " " + box->informativeText();
            box->accept();
        }
    });
    closer.start(20);
    QTimer::singleShot(500, [&host] { QTest::keyClick(host.mainWindow(), Qt::Key_F10); });
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit limit{200, unlimited.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = runSession(session);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(code, ExitUnwritten);
    std::string image = (std::filesystem::current_path() / "rom" / "FDisk.bin").string();
    EXPECT_EQ(seen, QStringList({QString("Chyba!: Chyba při práci se souborem! ") +
                                 QString::fromStdString(image)}));
    std::ifstream in("rom/FDisk.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(100, 'x'));
}

TEST(QtHost, ShowsTheSamePictureAsTheHeadlessHost) {
    WorkingDirectory directory(true);
    placeMonitor("draw_320x200x16");
    HeadlessHost headless;
    headless.pressKey(500, HostKey::F10);
    Session reference(headless, parseCommandLine(""), std::filesystem::current_path());
    ASSERT_EQ(runSession(reference), ExitNormal);

    QtHost host;
    Session session(host, parseCommandLine("-s50"), std::filesystem::current_path());
    // The program has drawn after some 210 ms; the window then holds still.
    QTimer::singleShot(800, [&host] { QTest::keyClick(host.mainWindow(), Qt::Key_F10); });
    ASSERT_EQ(runSession(session), ExitNormal);
    const QImage& image = host.backingImage();
    int differences = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 660; ++x) {
            Rgb expected = headless.pixel(x, y);
            differences += image.pixel(x, y) != qRgb(expected.red, expected.green, expected.blue);
        }
    EXPECT_EQ(differences, 0);
    EXPECT_NE(image.pixel(0, 0), image.pixel(10, 10)) << "the border and the picture are drawn";
}

TEST(QtHost, WindowHasTheFixedClientSizeAndTitle) {
    QtHost host;
    ASSERT_TRUE(host.openMainWindow("Sharp MZ800 (Qrt.)"));
    EXPECT_EQ(host.mainWindow()->picture()->size(), QSize(660, 420)); // below the menu bar
    EXPECT_EQ(host.mainWindow()->windowTitle(), "Sharp MZ800 (Qrt.)");
    host.closeMainWindow();
}

TEST(QtHost, KeyEventsReachTheKeyStateWithALatch) {
    QtHost host;
    IgnoredEvents events;
    ASSERT_TRUE(host.openMainWindow("test"));
    QTest::keyPress(host.mainWindow(), Qt::Key_A);
    host.pumpEvents(events);
    EXPECT_TRUE(host.keyDown(HostKey::A));
    EXPECT_TRUE(host.keyDown(HostKey::A)); // still held
    QTest::keyRelease(host.mainWindow(), Qt::Key_A);
    host.pumpEvents(events);
    EXPECT_FALSE(host.keyDown(HostKey::A));

    // Pressed and released between two queries: the next query still sees it once.
    QTest::keyClick(host.mainWindow(), Qt::Key_Space);
    host.pumpEvents(events);
    EXPECT_TRUE(host.keyDown(HostKey::Space));
    EXPECT_FALSE(host.keyDown(HostKey::Space));
    host.closeMainWindow();
}

TEST(QtHost, PresentsIndexedPixelsThroughThePaletteIntoTheWindowImage) {
    QtHost host;
    ASSERT_TRUE(host.openMainWindow("test"));
    HostPalette palette{};
    palette[3] = {10, 20, 30};
    palette[4] = {200, 100, 50};
    host.setPalette(palette);
    const uint8_t pixels[] = {3, 4, 4, 3}; // top-down, 2 x 2
    host.presentImage({{pixels, 2, 2, false}, {0, 0, 2, 2}, 10, 10, 2, 1, Rect{0, 0, 660, 11}});
    const QImage& image = host.backingImage();
    EXPECT_EQ(image.pixel(10, 10), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(11, 10), qRgb(10, 20, 30)); // scaled by 2 across
    EXPECT_EQ(image.pixel(12, 10), qRgb(200, 100, 50));
    EXPECT_EQ(image.pixel(10, 11), qRgb(0, 0, 0)); // the second row is clipped away
    host.fillRect({0, 0, 10, 420}, {1, 2, 3});
    EXPECT_EQ(image.pixel(9, 419), qRgb(1, 2, 3));
    host.closeMainWindow();
}

TEST(QtHost, ClosingTheWindowAsksToQuit) {
    // The window closes while a pump handles the window's events, as a click on its close
    // button does, or between two pumps (in the message box of a reset, say); the close of the
    // second kind is handed over at the next pump.
    for (bool duringPump : {true, false}) {
        QtHost host;
        ASSERT_TRUE(host.openMainWindow("test"));
        auto machine = std::make_unique<Machine>();
        Signals& controls = machine->signals;
        MainWindowEvents events(*machine, host);
        MainWindow* window = host.mainWindow();
        if (duringPump)
            QMetaObject::invokeMethod(
                window, [window] { window->close(); }, Qt::QueuedConnection);
        else
            window->close();
        EXPECT_EQ(controls.pending, 0) << "during a pump: " << duringPump;
        host.pumpEvents(events);
        EXPECT_EQ(controls.pending, SignalQuit) << "during a pump: " << duringPump;
        host.closeMainWindow();
    }
}

TEST(KeyMap, UsesThePhysicalPositionWhenTheEventHasOne) {
    struct Case {
        uint32_t scanCode;
        int qtKey;
        bool keypad;
        HostKey expected;
    };
    const Case cases[] = {
        {38, Qt::Key_Q, false, HostKey::A},      // X key code 38 is the A position (AZERTY Q)
        {52, Qt::Key_W, false, HostKey::Z},      // the Z position whatever it carries
        {76, Qt::Key_F10, false, HostKey::F10},  //
        {95, Qt::Key_F11, false, HostKey::F11},  //
        {80, Qt::Key_8, true, HostKey::Keypad8}, //
        {49, Qt::Key_QuoteLeft, false, HostKey::BackQuote},
        {0, Qt::Key_F10, false, HostKey::F10},  // offscreen: no scan code, the Qt key decides
        {0, Qt::Key_8, true, HostKey::Keypad8}, //
        {0, Qt::Key_8, false, HostKey::Digit8}, //
        {0, Qt::Key_Semicolon, false, HostKey::Semicolon},
        {0, Qt::Key_Exclam, false, HostKey::None}, // a character without a position
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostKeyFromEvent(c.scanCode, c.qtKey, c.keypad), c.expected) << c.scanCode;
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The desktop tests need no display: they run offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
