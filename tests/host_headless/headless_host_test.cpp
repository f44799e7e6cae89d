/*
 * Drives the headless host by itself, with no window and no real time. A test scripts keys or
 * dialog answers into a fresh HeadlessHost, or draws on it, and then reads back what the host
 * recorded or holds as its picture. Keys and timer ticks need two steps in this order: sleepMs
 * moves the virtual clock past their time, then pumpEvents hands them to a HostEvents object.
 * Dialog answers and drawing are tested with neither a sleep nor a pump.
 */
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;

namespace {

// The key-downs and timer ticks the pumps handed over; no user closes a headless window.
struct RecordedEvents final : HostEvents {
    void keyDown(HostKey key) override { keys.push_back(key); }
    void windowClosed() override {}
    void timerTick() override { ++ticks; }
    void menuCommand(MenuCommand) override {}
    void debuggerClosed() override {}
    void windowExposed(Rect) override {}

    // In the order of handing over, which the scripted key test compares as well as the contents.
    std::vector<HostKey> keys;
    int ticks = 0;
};

TEST(HeadlessHost, VirtualClockAdvancesOnlyBySleeping) {
    HeadlessHost host;
    EXPECT_EQ(host.clockMs(), 0u);
    host.sleepMs(25);
    EXPECT_EQ(host.clockMs(), 25u);
}

TEST(HeadlessHost, ScriptedKeysArriveByClockAndLatchUntilQueried) {
    HeadlessHost host;
    RecordedEvents events;
    // The arguments are the press time, the key and how long it is held: A is down from 10 to 15
    // ms, F10 from 12 to 112 ms.
    host.pressKey(10, HostKey::A, 5);
    host.pressKey(12, HostKey::F10, 100);

    // The clock still stands at 0, before the first press at 10 ms, so this pump has nothing to
    // hand over.
    host.pumpEvents(events);
    EXPECT_TRUE(events.keys.empty());
    EXPECT_FALSE(host.keyDown(HostKey::A));

    host.sleepMs(20); // past A's release and F10's press
    host.pumpEvents(events);
    EXPECT_EQ(events.keys, (std::vector<HostKey>{HostKey::A, HostKey::F10}));
    // A went down and up before anyone asked: the first query still sees it, the second not.
    EXPECT_TRUE(host.keyDown(HostKey::A));
    EXPECT_FALSE(host.keyDown(HostKey::A));
    // F10 is still held.
    EXPECT_TRUE(host.keyDown(HostKey::F10));
    EXPECT_TRUE(host.keyDown(HostKey::F10));
}

TEST(HeadlessHost, TimerFiresThroughTheEventPump) {
    HeadlessHost host;
    RecordedEvents events;
    host.startTimer(66);
    EXPECT_EQ(host.timerPeriodMs(), 66);
    // One millisecond short of the 66 ms period, so the pump must not tick yet; the next sleep
    // reaches it exactly.
    host.sleepMs(65);
    host.pumpEvents(events);
    EXPECT_EQ(events.ticks, 0);
    host.sleepMs(1);
    host.pumpEvents(events);
    EXPECT_EQ(events.ticks, 1);
    // The clock goes from 66 to 132 ms, which is the end of the second period.
    host.sleepMs(66);
    host.pumpEvents(events);
    EXPECT_EQ(events.ticks, 2);
    host.stopTimer();
    // Long enough for three more periods of 66 ms, so a timer that still ran would show up in the
    // count.
    host.sleepMs(200);
    host.pumpEvents(events);
    EXPECT_EQ(events.ticks, 2);
}

TEST(HeadlessHost, AnswersFileDialogsInOrderAndRecordsWarnings) {
    HeadlessHost host;
    host.answerFileDialog("/tmp/game.mzf");
    host.answerFileDialog(std::nullopt);
    FileDialogRequest request{FileDialogKind::Open, "Load", {{"MZF files", "*.mzf"}}, "mzf", ""};
    EXPECT_EQ(host.fileDialog(request), "/tmp/game.mzf");
    EXPECT_EQ(host.fileDialog(request), std::nullopt); // cancelled
    EXPECT_EQ(host.fileDialog(request), std::nullopt); // no answers left: cancelled
    // The cancelled request and the one that found no answer are recorded like the answered one.
    ASSERT_EQ(host.fileDialogRequests().size(), 3u);
    EXPECT_EQ(host.fileDialogRequests()[0].title, "Load");

    host.warningBox("Chyba!", "Chyba při nahrávání souboru!", BeepKind::Default, "/rom/CGROM.fon");
    host.beep();
    ASSERT_EQ(host.warnings().size(), 1u);
    EXPECT_EQ(host.warnings()[0].caption, "Chyba!");
    EXPECT_EQ(host.warnings()[0].text, "Chyba při nahrávání souboru!");
    EXPECT_EQ(host.warnings()[0].file, "/rom/CGROM.fon");
    EXPECT_EQ(host.beepCount(), 2); // the warning box beeps too
}

TEST(HeadlessHost, TitledAnswersReachOnlyTheirDialogs) {
    HeadlessHost host;
    host.answerFileDialog("font.fon");
    host.answerFileDialogTitled("Tape", "first.mzf");
    host.answerFileDialogTitled("Tape", "second.mzf");
    FileDialogRequest tape{FileDialogKind::Open, "Tape", {}, "mzf", ""};
    FileDialogRequest font{FileDialogKind::Open, "Font", {}, "fon", ""};
    // font.fon was queued first, but a dialog whose title has answers of its own takes from those,
    // in their order, and leaves the general answer for the font dialog.
    EXPECT_EQ(host.fileDialog(tape), "first.mzf");
    EXPECT_EQ(host.fileDialog(font), "font.fon");
    EXPECT_EQ(host.fileDialog(tape), "second.mzf");
    // The tape's answers are used up: its dialog is cancelled, and no general answer reaches it.
    host.answerFileDialog("other.bin");
    EXPECT_EQ(host.fileDialog(tape), std::nullopt);
    EXPECT_EQ(host.fileDialog(font), "other.bin");
}

TEST(HeadlessHost, SaveDialogsAppendTheDefaultExtensionToANameWithoutOne) {
    // Each row holds the dialog's kind with the name chosen, then the name expected back. In the
    // first row the dot belongs to the folder dir.v2, so TEST counts as having no extension and
    // becomes TEST.mzf; an open dialog leaves the bare name alone.
    const std::pair<FileDialogKind, const char*> cases[][2] = {
        {{FileDialogKind::Save, "dir.v2/TEST"}, {FileDialogKind::Save, "dir.v2/TEST.mzf"}},
        {{FileDialogKind::Save, "TEST.bin"}, {FileDialogKind::Save, "TEST.bin"}},
        {{FileDialogKind::Open, "TEST"}, {FileDialogKind::Open, "TEST"}},
    };
    for (const auto& c : cases) {
        // A new host for each row, so that no answer is left over from the row before.
        HeadlessHost host;
        host.answerFileDialog(c[0].second);
        FileDialogRequest request{c[0].first, "Save", {}, "mzf", ""};
        EXPECT_EQ(host.fileDialog(request), c[1].second) << c[0].second;
    }
}

TEST(HeadlessHost, PresentsIndexedPixelsThroughThePaletteWithScaleAndClip) {
    HeadlessHost host;
    HostPalette palette{};
    palette[1] = {255, 0, 0};
    palette[2] = {0, 0, 255};
    host.setPalette(palette);
    // A 2 x 2 image stored bottom-up: the bottom row is 2 2, the top row 1 2.
    const uint8_t pixels[] = {2, 2, 1, 2};
    // At a scale of 2 x 2 the image covers 10 to 13 in both directions. The clip's right edge, 13,
    // is itself excluded, so column 13 stays black while column 12 is drawn.
    PresentRequest request{{pixels, 2, 2, true}, {0, 0, 2, 2}, 10, 10, 2, 2, Rect{0, 0, 13, 100}};
    host.presentImage(request);
    EXPECT_EQ(host.pixel(10, 10), (Rgb{255, 0, 0})); // top-left pixel, scaled to 2 x 2
    EXPECT_EQ(host.pixel(11, 11), (Rgb{255, 0, 0}));
    EXPECT_EQ(host.pixel(12, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(host.pixel(13, 10), (Rgb{0, 0, 0})); // clipped away
    EXPECT_EQ(host.pixel(10, 12), (Rgb{0, 0, 255}));

    // Right and bottom edges are excluded here too: the fill ends at column 9 and row 419.
    host.fillRect({0, 0, 10, 420}, {9, 8, 7});
    EXPECT_EQ(host.pixel(9, 419), (Rgb{9, 8, 7}));
    EXPECT_EQ(host.pixel(10, 419), (Rgb{0, 0, 0}));
}

TEST(HeadlessHost, EachPresentationKeepsThePaletteOfItsMomentAndLaterOnesDrawOver) {
    HeadlessHost host;
    HostPalette palette{};
    palette[1] = {10, 0, 0};
    palette[2] = {0, 20, 0};
    host.setPalette(palette);
    const uint8_t ones[] = {1, 1, 1, 1};
    const uint8_t twos[] = {2, 2, 2, 2};
    host.presentImage({{ones, 2, 2, false}, {0, 0, 2, 2}, 10, 10, 1, 1, std::nullopt});
    // Changes the colour of code 1 after it was drawn at (10, 10), which must keep the old colour
    // to the end of the test.
    palette[1] = {99, 99, 99};
    host.setPalette(palette); // later presentations only
    EXPECT_EQ(host.pixel(10, 10), (Rgb{10, 0, 0}));

    // One that draws over all of the earlier one, and one that draws over part of it.
    host.presentImage({{ones, 2, 2, false}, {0, 0, 2, 2}, 20, 20, 1, 1, std::nullopt});
    host.presentImage({{twos, 2, 2, false}, {0, 0, 2, 2}, 20, 20, 2, 2, std::nullopt});
    // The scaled twos cover 20 to 23 and this image 23 to 24. So (22, 22) still shows the twos,
    // (23, 23) is where the two overlap, and (24, 24) lies beyond the twos.
    host.presentImage({{ones, 2, 2, false}, {0, 0, 2, 2}, 23, 23, 1, 1, std::nullopt});
    EXPECT_EQ(host.pixel(20, 20), (Rgb{0, 20, 0}));
    EXPECT_EQ(host.pixel(22, 22), (Rgb{0, 20, 0}));
    EXPECT_EQ(host.pixel(23, 23), (Rgb{99, 99, 99}));
    EXPECT_EQ(host.pixel(24, 24), (Rgb{99, 99, 99}));
    EXPECT_EQ(host.pixel(10, 10), (Rgb{10, 0, 0}));

    // A fill over a presentation covers it; a presentation over a fill covers that.
    host.presentImage({{twos, 2, 2, false}, {0, 0, 2, 2}, 30, 30, 1, 1, std::nullopt});
    host.fillRect({31, 31, 40, 40}, {7, 7, 7});
    EXPECT_EQ(host.pixel(30, 30), (Rgb{0, 20, 0}));
    EXPECT_EQ(host.pixel(31, 31), (Rgb{7, 7, 7}));
    // The source rectangle from (1, 1) to (2, 2) is a single pixel, so (32, 32) is drawn and (33,
    // 33) keeps the fill.
    host.presentImage({{ones, 2, 2, false}, {1, 1, 2, 2}, 32, 32, 1, 1, std::nullopt});
    EXPECT_EQ(host.pixel(32, 32), (Rgb{99, 99, 99}));
    EXPECT_EQ(host.pixel(33, 33), (Rgb{7, 7, 7}));
}

} // namespace
