/*
 * Checks the Qt desktop host together with the desktop program's handling of it, by sending
 * synthetic input to real widgets and looking at the machine, the beep count and the widgets
 * afterwards. All tests but two share a fixture that opens the main window; there host.pumpEvents
 * passes input on to a MainWindowEvents, which changes the machine. Modal dialogs hold the pump
 * until they close, so whenModal has to be called before the command that opens one. The last test
 * boots a whole session from a temporary ROM folder and compares the grabbed window with the
 * machine's memory.
 */
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/settings.h"
#include "cpu/signals.h"
#include "devices/keyboard_matrix.h"
#include "host/qt/debugger_window.h"
#include "host/qt/dialog_template.h"
#include "host/qt/main_window.h"
#include "host/qt/qt_host.h"
#include "tests/support/free_rom_set.h"
#include "tests/support/test_machine.h"
#include "video/palette.h"
#include "video/text_screen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tavelin;

namespace {

// The desktop host with its beeps counted.
class CountingQtHost : public QtHost {
public:
    // Counts first and then really beeps, so the host behaves as it would without the counter.
    void beep() override {
        ++beeps;
        QtHost::beep();
    }
    int beeps = 0;
};

// What the pumps handed over.
struct RecordingEvents final : HostEvents {
    // Given to a pump in place of the fixture's MainWindowEvents, this shows what was handed over
    // and leaves the machine untouched.
    void keyDown(HostKey key) override { keys.push_back(key); }
    void windowClosed() override { ++closes; }
    void timerTick() override { ++ticks; }
    void menuOpening() override { ++menuOpenings; }
    void menuCommand(MenuCommand command) override { commands.push_back(command); }
    void debuggerClosed() override { ++debuggerCloses; }
    void windowExposed(Rect area) override { exposed.push_back(area); }

    std::vector<HostKey> keys;
    std::vector<MenuCommand> commands;
    std::vector<Rect> exposed;
    int closes = 0, ticks = 0, menuOpenings = 0, debuggerCloses = 0;
};

// Runs act on the next modal widget to open. A widget that act should have closed and that is
// still open five seconds later is closed, and the test fails instead of waiting for ever.
void whenModal(std::function<void(QWidget*)> act) {
    // Polls every 10 ms, because the dialog opens later, in an event loop of its own that still
    // runs timers. act is copied into the lambda, as whenModal has returned long before it runs;
    // whatever act captures by reference must live until the dialog has closed.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before act runs: act may process events itself, and another timeout would then
        // run it a second time. The timer is deleted later because this code runs inside its own
        // signal.
        timer->stop();
        timer->deleteLater();
        act(modal);
        // The QPointer turns null when the dialog is deleted, which is the usual case by the time
        // this fires; a plain pointer would dangle.
        QTimer::singleShot(5000, [acted = QPointer<QWidget>(modal)] {
            if (!acted || !acted->isVisible() || QApplication::activeModalWidget() != acted) return;
            ADD_FAILURE() << "a modal window stayed open: " << acted->windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(acted.data()))
                dialog->reject();
            else
                acted->close();
        });
    });
    timer->start(10);
}

// A control's number is its object name, so control<QLabel>(dialog, 1003) looks for a QLabel named
// "1003". The result is null when no child has both that name and that type.
template <class Widget> Widget* control(QWidget* dialog, int number) {
    return dialog->findChild<Widget*>(QString::number(number));
}

// A missing label gives a text that names its number, so a comparison fails with a readable
// message instead of a null access.
QString text(QWidget* dialog, int number) {
    QLabel* label = control<QLabel>(dialog, number);
    return label ? label->text() : QString("(no control %1)").arg(number);
}

// The desktop host with its window open and the desktop program's handling of it, on a
// machine at program start.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest() : machine(std::make_unique<Machine>()), events(*machine, host) {
        host.openMainWindow(MainWindowTitle);
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.mainWindow()));
        // Uses up whatever the opening left pending, so that a test's first pump hands over only
        // what the test itself caused.
        host.pumpEvents(events);
    }
    ~DesktopTest() override { host.closeMainWindow(); }

    MainWindow* window() { return host.mainWindow(); }
    QWidget* picture() { return host.mainWindow()->picture(); }
    QAction* action(MenuCommand command) { return window()->menuAction(command); }
    // Chooses the item as a click does, inside a pump. (A timer of 0 ms fires at the next look
    // at the event queue.)
    void choose(MenuCommand command) {
        // If the command opens a modal dialog, pumpEvents returns only after the dialog has
        // closed, so the checks after choose see its outcome.
        QTimer::singleShot(0, [this, command] { action(command)->trigger(); });
        host.pumpEvents(events);
    }
    // A command that the menu cannot give, with the item greyed.
    void command(MenuCommand command) {
        // Goes straight to the handler, because QAction::trigger does nothing on a disabled
        // action.
        QTimer::singleShot(0, [this, command] { events.menuCommand(command); });
        host.pumpEvents(events);
    }

    // The order of these three matters: events is built from the machine and the host, so it comes
    // last and is destroyed first.
    CountingQtHost host;
    std::unique_ptr<Machine> machine;
    MainWindowEvents events;
};

QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    // Separators become "-", so that their places in the menu are compared too.
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

TEST_F(DesktopTest, MenuHasEveryItemWithItsTextAndShortcutLabel) {
    QMenuBar* bar = window()->menuBar();
    // A native menu bar would lie outside the window, while other tests count its height as part
    // of the window.
    EXPECT_FALSE(bar->isNativeMenuBar());
    QStringList titles;
    for (QAction* menu : bar->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Configuration", "&Utilities", "&Help"}));
    // Qt shows the part after the tab as a shortcut label but binds no key to it, which is why the
    // items can carry F10 and F11 and still have empty shortcuts.
    const std::vector<QStringList> items = {
        {"-", "E&xit\tF10"},
        {"&RESET\tF11", "S&tatus", "-", "&Color / Black-White", "&Setup", "-", "&Debugger"},
        {"&Load font"},
        {"&About"},
    };
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(menuTexts(bar->actions()[static_cast<int>(i)]->menu()), items[i]) << i;
    // The keys are the pump's, not the menu's.
    for (QAction* menu : bar->actions())
        for (QAction* item : menu->menu()->actions()) EXPECT_TRUE(item->shortcut().isEmpty());
}

TEST_F(DesktopTest, ColorItemIsCheckedAtStartAndFollowsTheToggle) {
    QAction* colours = action(MenuCommand::ColorBlackWhite);
    EXPECT_TRUE(colours->isCheckable());
    EXPECT_TRUE(colours->isChecked());
    EXPECT_FALSE(action(MenuCommand::Setup)->isCheckable());
    choose(MenuCommand::ColorBlackWhite);
    // The check mark is the opposite of blackWhite: checked stands for colours.
    EXPECT_TRUE(machine->video.blackWhite);
    EXPECT_FALSE(colours->isChecked());
    choose(MenuCommand::ColorBlackWhite);
    EXPECT_FALSE(machine->video.blackWhite);
    EXPECT_TRUE(colours->isChecked());
}

TEST_F(DesktopTest, DebuggerItemIsGreyedAtEveryActivation) {
    QAction* debugger = action(MenuCommand::Debugger);
    EXPECT_FALSE(debugger->isEnabled()) << "greyed since the window was first shown";
    // Enabled by hand so that the check after the change of activation can pass only if that
    // change greyed the item again. The same is done before the main window gets its activation
    // back.
    debugger->setEnabled(true);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(debugger->isEnabled()) << "deactivated";
    debugger->setEnabled(true);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    EXPECT_FALSE(debugger->isEnabled()) << "activated";
    debugger->trigger();
    host.pumpEvents(events);
    EXPECT_FALSE(host.debuggerWindow()) << "a greyed item does nothing";
}

TEST_F(DesktopTest, WindowHasAFixedClientAreaBelowItsMenu) {
    EXPECT_EQ(window()->windowTitle(), "Sharp MZ800 (Qrt.)");
    // Picture coordinates start below the menu bar, so a point of the picture lies lower in the
    // window by the bar's height.
    EXPECT_EQ(picture()->geometry(), QRect(0, window()->menuBar()->height(), 660, 420));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window()->minimumSize(), window()->maximumSize());
    EXPECT_EQ(window()->height(), window()->menuBar()->height() + 420);
    EXPECT_FALSE(window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window()->pos(), QPoint(0, 0));
}

TEST_F(DesktopTest, MenuCommandsReachTheMachineInsideAPump) {
    RecordingEvents recorded;
    // These two wait for the pump's event loop, while Status is triggered at once; that is why
    // Status comes out first although it is written last.
    for (MenuCommand command : {MenuCommand::Exit, MenuCommand::Reset})
        QTimer::singleShot(0, [this, command] { action(command)->trigger(); });
    // Chosen outside a pump (in the message box of a reset, say): handed over first at the next.
    action(MenuCommand::Status)->trigger();
    host.pumpEvents(recorded);
    EXPECT_EQ(recorded.commands, (std::vector<MenuCommand>{MenuCommand::Status, MenuCommand::Exit,
                                                           MenuCommand::Reset}));
    choose(MenuCommand::Exit);
    EXPECT_EQ(machine->signals.pending, SignalQuit);
    choose(MenuCommand::Reset);
    // Compared as a whole and not by bit: after the reset, the quit chosen just before is no
    // longer pending.
    EXPECT_EQ(machine->signals.pending, SignalReset);
}

TEST_F(DesktopTest, AnOpenMenuSilencesTheSoundAndHoldsTheMachine) {
    RecordingEvents recorded;
    QMenu* file = window()->menuBar()->actions()[0]->menu();
    QTimer::singleShot(0, [file] { file->popup(QPoint(0, 20)); });
    // The closing has to be scheduled before the pump starts, because the pump does not return
    // while the menu is open.
    QTimer::singleShot(200, [file] { file->close(); });
    QElapsedTimer clock;
    clock.start();
    host.pumpEvents(recorded);
    // The menu closes 200 ms after the scheduling; the bound leaves 10 ms of slack.
    EXPECT_GE(clock.elapsed(), 190) << "the pump waits while the menu is open";
    EXPECT_EQ(recorded.menuOpenings, 1);

    machine->sound.channels.outputRate = 11025; // as with an open output
    // The first half only counted the opening. Here MainWindowEvents receives it, and it has to
    // bring this volume from 15 down to 0.
    machine->sound.channels.channels[2].volume = 15;
    QTimer::singleShot(0, [file] { file->popup(QPoint(0, 20)); });
    QTimer::singleShot(20, [file] { file->close(); });
    host.pumpEvents(events);
    EXPECT_EQ(machine->sound.channels.channels[2].volume, 0);
}

TEST_F(DesktopTest, TimerTicksComeAtTheRepaintPeriod) {
    RecordingEvents recorded;
    // 50 repaints a second make a period of 1000 / 50 = 20 ms.
    host.startTimer(repaintPeriodMs(50));
    EXPECT_EQ(host.timerPeriodMs(), 20);
    // Five periods pass without a pump, yet they must arrive as a single tick, so a late pump does
    // not have to catch up.
    QTest::qWait(110);
    host.pumpEvents(recorded);
    EXPECT_EQ(recorded.ticks, 1) << "ticks outside a pump come as one at the next";
    // One tick is counted already, so three more are needed. The clock ends the loop after five
    // seconds if they do not come, and a pump that handed over two at once could overshoot the 4.
    QElapsedTimer clock;
    clock.start();
    while (recorded.ticks < 4 && clock.elapsed() < 5000) host.pumpEvents(recorded);
    EXPECT_EQ(recorded.ticks, 4) << "ticks inside pumps come one by one";
    host.stopTimer();
    QTest::qWait(50);
    host.pumpEvents(recorded);
    EXPECT_EQ(recorded.ticks, 4) << "stopped";
}

TEST_F(DesktopTest, ExposesAreReportedButOwnPresentationsAreNot) {
    RecordingEvents recorded;
    // Hiding and showing makes the window system ask for the whole picture again; the area arrives
    // in picture coordinates, without the menu bar.
    window()->hide();
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    host.pumpEvents(recorded);
    ASSERT_EQ(recorded.exposed.size(), 1u);
    EXPECT_EQ(recorded.exposed[0], (Rect{0, 0, 660, 420}));
    // Drawing makes Qt repaint the widget as well. If that repaint were reported, a handler that
    // draws at an expose would set off the next expose by itself.
    host.fillRect({0, 0, 660, 10}, {1, 2, 3});
    QTest::qWait(20);
    host.pumpEvents(recorded);
    host.pumpEvents(recorded);
    EXPECT_EQ(recorded.exposed.size(), 1u);
}

TEST_F(DesktopTest, KeysReachTheMatrixByPositionOnlyWithTheFocus) {
    QTest::keyPress(picture(), Qt::Key_Shift);
    QTest::keyPress(picture(), Qt::Key_A, Qt::ShiftModifier);
    host.pumpEvents(events);
    // A row reads 0xFF with no key down, and a held key clears its bit: Shift is bit 0 of row 8
    // (0xFE), A is bit 7 of row 4 (0x7F).
    EXPECT_EQ(keyMatrixRow(host, 8), 0xFE);
    EXPECT_EQ(keyMatrixRow(host, 4), 0x7F);
    EXPECT_EQ(keyMatrixRow(host, 4), 0x7F) << "still held";
    QTest::keyRelease(picture(), Qt::Key_A, Qt::ShiftModifier);
    QTest::keyRelease(picture(), Qt::Key_Shift);
    host.pumpEvents(events);
    EXPECT_EQ(keyMatrixRow(host, 8), 0xFF);
    EXPECT_EQ(keyMatrixRow(host, 4), 0xFF);

    // Pressed and released between two scans: the next scan of its row still sees it, once.
    QTest::keyClick(picture(), Qt::Key_Space);
    host.pumpEvents(events);
    EXPECT_EQ(keyMatrixRow(host, 6), 0xEF);
    EXPECT_EQ(keyMatrixRow(host, 6), 0xFF);
    // The keypad modifier tells this key from the digit 8 of the main block; as the joystick's key
    // it clears bit 1, giving 0xFD.
    QTest::keyClick(picture(), Qt::Key_8, Qt::KeypadModifier);
    host.pumpEvents(events);
    EXPECT_EQ(joystickRead(host), 0xFD);

    // Shift is pressed and not released, so row 8 can read 0xFF below only because the window has
    // lost the focus.
    QTest::keyPress(picture(), Qt::Key_Shift);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    host.pumpEvents(events);
    EXPECT_FALSE(host.hasFocus());
    EXPECT_EQ(keyMatrixRow(host, 8), 0xFF);
    EXPECT_EQ(joystickRead(host), 0xFF);
}

TEST_F(DesktopTest, F10AndF11ActAsNormalAndAsSystemKeys) {
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::AltModifier}) {
        // Cleared for each round, so that a signal left by the round without Alt cannot satisfy
        // the round with it.
        machine->signals.pending = 0;
        QTimer::singleShot(
            0, [this, modifiers] { QTest::keyClick(picture(), Qt::Key_F11, modifiers); });
        host.pumpEvents(events);
        EXPECT_EQ(machine->signals.pending, SignalReset) << modifiers;
        QTimer::singleShot(
            0, [this, modifiers] { QTest::keyClick(picture(), Qt::Key_F10, modifiers); });
        host.pumpEvents(events);
        EXPECT_EQ(machine->signals.pending, SignalQuit) << modifiers;
    }
}

TEST(DialogUnits, AreAQuarterOfTheAverageWidthAndAnEighthOfTheHeight) {
    DialogUnits units(6, 13); // 8 point MS Sans Serif at 96 dots per inch
    // Results are rounded to the nearest pixel: 297 * 6 / 4 = 445.5 becomes 446, and 133 * 13 / 8
    // = 216.125 becomes 216.
    EXPECT_EQ(units.size(297, 133), QSize(446, 216));
    EXPECT_EQ(units.rect(80, 110, 50, 14), QRect(120, 179, 75, 23));
    // QRect::right() is the last column inside, here 120 + 75 - 1 = 194. The neighbour starts at
    // 130 * 6 / 4 = 195, so the two buttons touch without a gap or an overlap.
    EXPECT_EQ(units.rect(130, 110, 50, 14).left(), units.rect(80, 110, 50, 14).right() + 1);
}

TEST_F(DesktopTest, DialogsAreLaidOutInTheirFontsDialogUnits) {
    std::vector<std::pair<QSize, QSize>> sizes;
    std::vector<std::pair<QRect, QRect>> buttons;
    auto measure = [&](int width, int height, QRect ok) {
        // The sizes are captured by value, because measure has returned before the dialog opens;
        // the two vectors are captured by reference and outlive it.
        whenModal([&, width, height, ok](QWidget* dialog) {
            // Units come from the font the dialog really has, so the test holds whatever font the
            // system supplies.
            DialogUnits units(dialog->font());
            sizes.push_back({dialog->size(), units.size(width, height)});
            QPushButton* button = control<QPushButton>(dialog, 1);
            buttons.push_back(
                {button->geometry(), units.rect(ok.x(), ok.y(), ok.width(), ok.height())});
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    };
    measure(297, 133, {80, 110, 50, 14});
    choose(MenuCommand::Status);
    measure(186, 134, {30, 113, 50, 14});
    choose(MenuCommand::Setup);
    measure(207, 92, {78, 70, 50, 14});
    choose(MenuCommand::About);
    // Stops here if a dialog did not open, since the loop below relies on one entry for each of
    // the three.
    ASSERT_EQ(sizes.size(), 3u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].first, sizes[i].second) << i;
        EXPECT_EQ(buttons[i].first, buttons[i].second) << i;
    }
}

TEST_F(DesktopTest, StatusDialogShowsTheMachineAndBeepsOnlyAtOk) {
    machine->mode = MachineModeValue::Mz800;
    machine->video.gdg.displayMode = 6;
    machine->video.gdg.writeFormat = 0xA3;
    machine->video.gdg.readFormat = 0x80;
    // Page 8 keeps its window and changes only its kind; the dialog is then expected to give 8000
    // - BFFF as VRAM.
    machine->pages.set(0x8, {machine->pages[0x8].window, PageKind::Mapped});
    // The code is not the mode's number: 2 is shown as IM1.
    machine->cpu.ImCode = 2;
    machine->cpu.I = 0x12;
    machine->pio.a.vector = 0x34;
    machine->quickDisk.b.wr[2] = 0x56;
    std::map<int, QString> shown;
    QString caption;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        for (int number : {1000, 1001, 1002, 1017, 1018, 1003, 1019, 1004, 1005, 1012, 1013, 1014,
                           1016, 1021, 1022, 1023, 1024})
            shown[number] = text(dialog, number);
        QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    choose(MenuCommand::Status);
    EXPECT_EQ(caption, "Status");
    // The whole map is compared, so a control that does not exist fails through the text that
    // stands in for it. 1019 and 1004 hold one blank, not an empty text.
    const std::map<int, QString> expected = {
        {1000, "MZ-800"},
        {1001, "RAM"},
        {1002, "RAM"},
        {1017, "8000 -"},
        {1018, "BFFF:"},
        {1003, "VRAM"},
        {1019, " "},
        {1004, " "},
        {1005, "RAM"},
        {1012, "640 x 200, 4 color (I,III)"},
        {1013, "A3h - REPLACE"},
        {1014, "80h - SEARCH specified color"},
        {1016, "IM1 - Disabled"},
        {1021, "12"},
        {1022, "34h"},
        {1023, "00h"},
        {1024, "56h"},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(host.beeps, 1);

    whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    choose(MenuCommand::Status);
    EXPECT_EQ(host.beeps, 1) << "Escape closes without a beep";
}

TEST_F(DesktopTest, SetupDialogResizesTheRamDiskAndTakesTheSettings) {
    machine->settings.cmtPatch = true;
    QStringList entries;
    // Starts as true so that the later check for false fails if the dialog never opened.
    bool modeShown = true;
    whenModal([&](QWidget* dialog) {
        auto* size = control<QComboBox>(dialog, 1021);
        for (int i = 0; i < size->count(); ++i) entries << size->itemText(i);
        EXPECT_EQ(size->currentText(), "64kB");
        EXPECT_TRUE(size->isEditable());
        modeShown = control<QCheckBox>(dialog, 1037)->isChecked();
        EXPECT_TRUE(control<QCheckBox>(dialog, 1038)->isChecked());
        size->setCurrentIndex(2);
        control<QCheckBox>(dialog, 1039)->setChecked(true);
        QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    choose(MenuCommand::Setup);
    EXPECT_EQ(entries, QStringList({"64kB", "128kB", "256kB", "512kB", "1MB"}));
    EXPECT_FALSE(modeShown);
    // Entry 2 is 256kB, four banks of 64 kB, and the mask is the count less one, so it picks a
    // valid bank from a number.
    EXPECT_EQ(machine->ramDisk.bankCount, 4u);
    EXPECT_EQ(machine->ramDisk.bankMask, 3);
    EXPECT_TRUE(machine->settings.mz700Switch);
    EXPECT_EQ(host.beeps, 2);

    // Typed text that names no size: no count changes, the two beeps all the same.
    whenModal([](QWidget* dialog) {
        auto* size = control<QComboBox>(dialog, 1021);
        EXPECT_EQ(size->currentText(), "256kB");
        // Changes the text alone, as typing does; the dialog has to work out from it which entry
        // is meant.
        size->lineEdit()->setText("300kB");
        QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    choose(MenuCommand::Setup);
    EXPECT_EQ(machine->ramDisk.bankCount, 4u);
    EXPECT_EQ(host.beeps, 4);

    // Typed text of a size selects it; "&Cancel" changes nothing.
    whenModal([](QWidget* dialog) {
        control<QComboBox>(dialog, 1021)->lineEdit()->setText("1mb");
        control<QCheckBox>(dialog, 1037)->setChecked(true);
        QTest::mouseClick(control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    choose(MenuCommand::Setup);
    EXPECT_EQ(machine->ramDisk.bankCount, 4u);
    EXPECT_FALSE(machine->settings.mz700Mode);
    whenModal([](QWidget* dialog) {
        // The lower case text must still find the entry "1MB", which makes 1024 / 64 = 16 banks.
        control<QComboBox>(dialog, 1021)->lineEdit()->setText("1mb");
        QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    choose(MenuCommand::Setup);
    EXPECT_EQ(machine->ramDisk.bankCount, 16u);
    EXPECT_EQ(machine->ramDisk.bankMask, 15);
    // Four beeps from the two earlier confirmations and two from this one; the cancelled dialog
    // added none.
    EXPECT_EQ(host.beeps, 6);
}

TEST_F(DesktopTest, AboutDialogShowsTheDescriptionAndVersion) {
    QString caption, about;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        // The description is found by its first word and not by a number. If no label matches,
        // about stays empty and the check below fails.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().startsWith("Computer")) about = label->text();
        QTest::mouseClick(control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    choose(MenuCommand::About);
    EXPECT_EQ(caption, "About");
    EXPECT_TRUE(about.startsWith("Computer simulator SHARP MZ821\n1.2\n")) << about.toStdString();
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(DesktopTest, DebuggerWindowShowsTheRegistersFromTheFirstTickOn) {
    // Sent past the menu, whose Debugger item is greyed. The window is modeless, so the pump
    // returns while it stays open.
    command(MenuCommand::Debugger);
    DebuggerWindow* debugger = host.debuggerWindow();
    ASSERT_TRUE(debugger);
    EXPECT_TRUE(debugger->isVisible());
    EXPECT_FALSE(debugger->isModal());
    EXPECT_EQ(debugger->windowTitle(), "Debugger");
    EXPECT_EQ(debugger->parentWidget(), window());
    EXPECT_EQ(debugger->frameGeometry(), QRect(666, 0, 355, 280));
    EXPECT_TRUE(machine->signals.pending & SignalDebugger);
    EXPECT_EQ(host.beeps, 1);
    const int fields[] = {1042, 1029, 1030, 1031, 1028, 1025, 1024, 1041,
                          1033, 1034, 1035, 1032, 1027, 1026, 1040};
    // The fields show a dash until the first timer tick fills them in.
    for (int number : fields) EXPECT_EQ(text(debugger, number), "-") << number;

    // The focus goes back to the main window, also when the debugger window takes it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window()->isActiveWindow(); }));
    debugger->activateWindow();
    // Gives the event loop time to pass the activation back to the main window.
    QTest::qWait(20);
    EXPECT_TRUE(window()->isActiveWindow());

    // The low byte, 0xFF, is the flag register with all eight bits set, so each flag shows as a
    // capital or as 1.
    machine->cpu.AF = 0x12FF;
    machine->cpu.HL = 0xE000;
    machine->cpu.I = 0x0F;
    // Called directly: a tick refreshes the fields with no timer running and no pump.
    events.timerTick();
    EXPECT_EQ(text(debugger, 1042), "S Z 1 H 1 P/V N C");
    EXPECT_EQ(text(debugger, 1029), "12FFh");
    EXPECT_EQ(text(debugger, 1028), "E000h");
    EXPECT_EQ(text(debugger, 1040), "0Fh");
    // 0x44 has bits 6 and 2 set, so Z and P/V keep their capitals while the clear flags turn to
    // small letters or 0.
    machine->cpu.F = 0x44;
    events.timerTick();
    EXPECT_EQ(text(debugger, 1042), "s Z 0 h 0 P/V n c");
}

TEST_F(DesktopTest, DebuggerWindowClosesByItsButtonEscapeOrTheMenu) {
    command(MenuCommand::Debugger);
    // Clicked inside the pump, where the closing is also handed over to events, which then takes
    // back the debugger signal. The window is looked up when the timer fires.
    QTimer::singleShot(0, [this] {
        QTest::mouseClick(control<QPushButton>(host.debuggerWindow(), 1), Qt::LeftButton);
    });
    host.pumpEvents(events);
    EXPECT_FALSE(host.debuggerWindow());
    EXPECT_FALSE(machine->signals.pending & SignalDebugger);
    EXPECT_EQ(host.beeps, 2) << "opening and OK";

    command(MenuCommand::Debugger);
    QTimer::singleShot(0, [this] { QTest::keyClick(host.debuggerWindow(), Qt::Key_Escape); });
    host.pumpEvents(events);
    EXPECT_FALSE(host.debuggerWindow());
    EXPECT_FALSE(machine->signals.pending & SignalDebugger);
    EXPECT_EQ(host.beeps, 3) << "Escape does not beep";

    command(MenuCommand::Debugger);
    command(MenuCommand::Debugger); // acts as OK
    EXPECT_FALSE(host.debuggerWindow());
    EXPECT_FALSE(machine->signals.pending & SignalDebugger);
    // Three so far, then one for the opening and one for the second command, which closes the
    // window as the button does.
    EXPECT_EQ(host.beeps, 5);
}

TEST_F(DesktopTest, ClosingTheMainWindowClosesTheDebuggerAndQuits) {
    command(MenuCommand::Debugger);
    // Turns null once the window is really deleted, which the last check looks for.
    QPointer<DebuggerWindow> debugger = host.debuggerWindow();
    QTimer::singleShot(0, [this] { window()->close(); });
    host.pumpEvents(events);
    EXPECT_TRUE(machine->signals.pending & SignalQuit);
    QTest::qWait(1); // the window is deleted later
    EXPECT_TRUE(debugger.isNull());
}

TEST_F(DesktopTest, LoadFontAsksForAFontFileAndDrawsTheTextWithIt) {
    std::filesystem::path folder = tavelin::testing::makeTemporaryDirectory();
    // 2048 bytes are 256 characters of 8 rows. Only the top row of character 0 is set.
    std::string font(2048, '\0');
    font[0] = '\xFF';
    std::ofstream(folder / "half.fon", std::ios::binary) << font;
    // A value that is neither 0x00 nor 0xFF, so that loaded bytes can be told from those the load
    // left alone.
    std::memset(machine->memory.CgRam, 0x81, sizeof machine->memory.CgRam);
    // Bits 4 to 6 give the colour of set pixels and bits 0 to 2 that of clear ones: here 7, white,
    // on 0, black.
    machine->memory.TextVram[TextAttributes] = 0x70;
    host.setPalette(ColourTable);
    QString title, suffix;
    QStringList filters;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A failed ASSERT leaves only this lambda, with the dialog still open; whenModal then
        // closes it after five seconds, so choose can return.
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        // Typed into the name field: selectFile is ignored while that field has the focus.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        name->setText(QString::fromStdString((folder / "half.fon").string()));
        // Called by name because QFileDialog declares accept as protected.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    choose(MenuCommand::LoadFont);
    EXPECT_EQ(title, "Načtení souboru fontů");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith("soubory fontů (*.FON)"));
    EXPECT_TRUE(filters[1].startsWith("všechny soubory (*.*)"));
    EXPECT_EQ(suffix, "fon");
    EXPECT_EQ(machine->memory.CgRam[0], 0xFF);
    EXPECT_EQ(machine->memory.CgRam[1], 0x00);
    // The file covers the first 2048 bytes, so the one right after them keeps its old value.
    EXPECT_EQ(machine->memory.CgRam[2048], 0x81);
    EXPECT_EQ(host.backingImage().pixel(10, 10), qRgb(0xFF, 0xFF, 0xFF)) << "drawn anew";
    // A row of a character is two pixels high, so (10, 12) is already in the second row, whose
    // byte is 0.
    EXPECT_EQ(host.backingImage().pixel(10, 12), qRgb(0, 0, 0));
    std::filesystem::remove_all(folder);
}

// Runs a test in a fresh working directory with the free ROM set in its rom folder.
class FreeRomDirectory {
public:
    FreeRomDirectory() : path_(tavelin::testing::makeTemporaryDirectory()) {
        std::filesystem::create_directory(path_ / "rom");
        tavelin::testing::installFreeRomSet(path_ / "rom");
        previous_ = std::filesystem::current_path();
        // The working directory belongs to the whole process, so nothing else in it may depend on
        // relative paths while this object lives.
        std::filesystem::current_path(path_);
    }
    ~FreeRomDirectory() {
        // Goes back first, because Windows does not remove a directory that is some process's
        // current one.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_, previous_;
};

QRgb colourOf(uint8_t code) {
    Rgb rgb = ColourTable[code];
    return qRgb(rgb.red, rgb.green, rgb.blue);
}

TEST(Desktop, AfterBootTheWindowShowsTheBorderAndThePictureAtItsPlace) {
    // Declared first, so that it is destroyed last: the session takes the current directory when
    // it is built, and both host and session are gone before the folder is removed.
    FreeRomDirectory directory;
    QtHost host;
    Session session(host, parseCommandLine(""), std::filesystem::current_path());
    // Taken inside a pump, where the machine stands still: the window, the host's picture and
    // what the machine says they show, all of one moment.
    QImage shot, backing;
    int top = 0;
    bool mz700 = false;
    QRgb border = 0, cornerPixel = 0;
    // Fires inside runSession, 1.2 s after this call, which is the time the machine has to reach
    // its start-up menu.
    QTimer::singleShot(1200, [&] {
        top = host.mainWindow()->picture()->y();
        shot = host.mainWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A deep copy, as the host goes on drawing after the timer has fired.
        backing = host.backingImage().copy();
        const Machine& m = *session.machine;
        mz700 = m.mode == MachineModeValue::Mz700;
        border = colourOf(m.video.scroll.registers[6] & 0x0F);
        // The top left pixel of the first text cell.
        uint8_t code = m.memory.TextVram[0], attribute = m.memory.TextVram[TextAttributes];
        // A character takes 8 bytes, bit 7 of the attribute selects the second set of 256, and bit
        // 0 of a row is its leftmost pixel. Code 5 with attribute 0x80 starts at 8 * (5 + 256) =
        // 2088.
        bool set = m.memory.CgRam[8 * (code + 256 * (attribute >> 7))] & 1;
        cornerPixel = colourOf(Mz700Colours[set ? (attribute >> 4) & 7 : attribute & 7]);
        // Ends the session; without this key runSession would go on running.
        QTest::keyClick(host.mainWindow()->picture(), Qt::Key_F10);
    });
    ASSERT_EQ(runSession(session), ExitNormal);
    ASSERT_FALSE(shot.isNull());
    ASSERT_GT(top, 0) << "the menu bar is above the picture";
    ASSERT_TRUE(mz700) << "the start-up menu is text";
    // These points lie in the 10 pixel border around the picture: (9, 9) is its innermost point at
    // the top left, and column 650 is the first one right of the picture.
    for (QPoint p : {QPoint(0, 0), QPoint(9, 9), QPoint(659, 0), QPoint(650, 200), QPoint(0, 419),
                     QPoint(5, 300), QPoint(330, 415)})
        EXPECT_EQ(shot.pixel(p.x(), top + p.y()), border) << p.x() << "," << p.y();
    // If the two colours were equal, the next check could not tell the picture from the border.
    EXPECT_NE(cornerPixel, border);
    // Stretched to 2 x 2 at (10, 10).
    for (QPoint p : {QPoint(10, 10), QPoint(11, 11)})
        EXPECT_EQ(shot.pixel(p.x(), top + p.y()), cornerPixel);
    // Differences are summed up, so a shifted picture gives one failure and not up to 660 * 420 =
    // 277200 of them.
    int differences = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 660; ++x) differences += shot.pixel(x, top + y) != backing.pixel(x, y);
    EXPECT_EQ(differences, 0) << "the client area shows the host's picture";
}

} // namespace
