// The desktop host's conveniences: keys from a key source (a game controller) beside the
// keyboard's, and a file dropped onto the window as the next tape dialog's proposal.
#include "app/main_window.h"
#include "devices/keyboard_matrix.h"
#include "host/host_key_source.h"
#include "host/qt/main_window.h"
#include "host/qt/qt_host.h"
#include "storage/cassette.h"
#include "tests/support/test_machine.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tavelin;

namespace {

// Holds keypad 8 for as many polls as asked, then lets it go.
struct HoldingSource final : HostKeySource {
    void poll(HostKeyState& keys) override {
        ++polls;
        if (polls == 1) keys.press(HostKey::Keypad8);
        if (polls == holdFor + 1) keys.release(HostKey::Keypad8);
    }
    int holdFor = 1;
    int polls = 0;
};

struct DropRecorder final : HostEvents {
    void keyDown(HostKey) override {}
    void windowClosed() override {}
    void timerTick() override {}
    void menuCommand(MenuCommand) override {}
    void debuggerClosed() override {}
    void windowExposed(Rect) override {}
    void fileDropped(std::string_view path) override { dropped.emplace_back(path); }
    std::vector<std::string> dropped;
};

// Sends the drag-enter and then, if the window took it, the drop of the urls; true when the
// window took the drop.
bool dropOnto(QWidget* window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

class ConveniencesTest : public ::testing::Test {
protected:
    ConveniencesTest() : folder(tavelin::testing::makeTemporaryDirectory()) {
        host.openMainWindow("conveniences");
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.mainWindow()));
    }
    ~ConveniencesTest() override {
        host.closeMainWindow();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path file(const std::string& name) {
        std::ofstream(folder / name, std::ios::binary) << std::string(200, '\x01');
        return folder / name;
    }
    static QUrl url(const std::filesystem::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }

    std::filesystem::path folder;
    QtHost host;
};

TEST_F(ConveniencesTest, TheKeySourceDrivesTheJoystickBesideTheKeyboard) {
    HoldingSource source;
    source.holdFor = 2;
    host.setKeySource(&source);
    DropRecorder events;
    EXPECT_EQ(joystickRead(host), 0xFF) << "polled only at a pump";
    host.pumpEvents(events);
    EXPECT_EQ(joystickRead(host), 0xFD); // keypad 8: bit 1
    host.pumpEvents(events);
    EXPECT_EQ(joystickRead(host), 0xFD);
    QTest::keyPress(host.mainWindow()->picture(), Qt::Key_4, Qt::KeypadModifier);
    host.pumpEvents(events); // the source lets go; the keyboard's keypad 4 is still down
    EXPECT_EQ(joystickRead(host), 0xF7);
    QTest::keyRelease(host.mainWindow()->picture(), Qt::Key_4, Qt::KeypadModifier);
    host.pumpEvents(events);
    EXPECT_EQ(joystickRead(host), 0xFF);
    EXPECT_EQ(source.polls, 4);
    host.setKeySource(nullptr);
}

TEST_F(ConveniencesTest, OneDroppedFileIsHandedOverAtThePump) {
    DropRecorder events;
    std::filesystem::path game = file("GAME.MZF");
    EXPECT_TRUE(dropOnto(host.mainWindow(), {url(game)}));
    EXPECT_TRUE(events.dropped.empty()) << "handed over inside a pump";
    host.pumpEvents(events);
    EXPECT_EQ(events.dropped, std::vector<std::string>{game.string()});

    // Two files, a folder and a remote address are refused.
    EXPECT_FALSE(dropOnto(host.mainWindow(), {url(game), url(file("OTHER.mzf"))}));
    EXPECT_FALSE(dropOnto(host.mainWindow(), {url(folder)}));
    EXPECT_FALSE(dropOnto(host.mainWindow(), {QUrl("https://example.org/GAME.MZF")}));
    host.pumpEvents(events);
    EXPECT_EQ(events.dropped.size(), 1u);
}

// The whole way: dropped onto the window, then the cassette's next open dialog still opens,
// with the dropped file as its proposal.
TEST_F(ConveniencesTest, ADroppedFileIsTheNextTapeDialogsProposal) {
    auto machine = std::make_unique<Machine>();
    MainWindowEvents events(*machine, host);
    TapeDeck deck;
    deck.tapeFileName = file("EARLIER.mzf").string();
    events.attachTape(deck);
    std::filesystem::path game = file("GAME.MZF");
    ASSERT_TRUE(dropOnto(host.mainWindow(), {url(game)}));
    host.pumpEvents(events);

    QString title;
    QStringList proposed;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        title = dialog->windowTitle();
        proposed = dialog->selectedFiles();
        dialog->reject();
    });
    timer->start(10);
    EXPECT_FALSE(cmtReadHeader(MainRamView(machine->memory.MainRam), deck, host));
    EXPECT_EQ(title, "Načtení CMT souboru");
    EXPECT_EQ(proposed, QStringList{QString::fromStdString(game.string())});
    EXPECT_EQ(deck.tapeFileName, (folder / "EARLIER.mzf").string()) << "cancelled";
    EXPECT_TRUE(deck.droppedFileName.empty());
}

} // namespace
