#pragma once

#include "host/debugger_view.h"
#include "host/host_keys.h"
#include "host/setup_choice.h"
#include "host/status_view.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelin {

struct Rgb {
    uint8_t red, green, blue;
    friend bool operator==(Rgb, Rgb) = default;
};

// A rectangle of pixels; right and bottom are exclusive.
struct Rect {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(Rect, Rect) = default;
};

using HostPalette = std::array<Rgb, 16>;

// An 8-bit image whose pixel values 0-15 select host palette entries.
struct IndexedImage {
    const uint8_t* pixels;
    int width;
    int height;
    bool bottomUp; // row 0 of pixels is the bottom row of the picture
};

// Draw source (in image coordinates) at (destX, destY) of the window's client area, each pixel
// scaled by scaleX and scaleY (1 or 2), optionally clipped to a client-area rectangle.
struct PresentRequest {
    IndexedImage image;
    Rect source;
    int destX, destY;
    int scaleX, scaleY;
    std::optional<Rect> clip;
};

enum class FileDialogKind { Open, Save };

struct FileFilter {
    std::string description;
    std::string pattern; // e.g. "*.mzf"
};

struct FileDialogRequest {
    FileDialogKind kind;
    std::string title;
    std::vector<FileFilter> filters;
    std::string defaultExtension;
    std::string initialPath; // the previous path, as the initial name
};

// The sound a warning box makes before it shows.
enum class BeepKind { Information, Default };

// The main window's menu commands, by their numbers in the menu.
enum class MenuCommand : uint16_t {
    Exit = 40001,
    Reset = 40002,
    ColorBlackWhite = 40003,
    About = 40004,
    LoadFont = 40005,
    Status = 40006,
    Setup = 40007,
    Debugger = 40008,
};

// What the host hands back to the machine while it handles its events (inside pumpEvents, and
// inside the modal loops of dialogs and message boxes opened from there).
//
// The run loop pumps the events between two slices, once a frame, with no instruction in
// progress and the processor's registers published in the machine's record. A handler may
// therefore change anything of the machine: its memory, devices, settings, disk images and
// sizes, and its signals (a quit or a reset takes effect after the next instruction). It must
// leave alone the scheduler's clocks and the processor's slice count, which are the machine's
// time, and it must not run the processor or the scheduler itself. While a modal dialog is
// open the machine stands still; the pacing counts afresh once the emulation is more than 50 ms
// behind the host clock.
class HostEvents {
public:
    // A key went down, as a normal or a system key, before the window handles it.
    virtual void keyDown(HostKey key) = 0;
    // The user closed the main window.
    virtual void windowClosed() = 0;
    // A tick of the periodic timer.
    virtual void timerTick() = 0;
    // The main window's menu is about to open.
    virtual void menuOpening() {}
    // A file was dropped onto the main window.
    virtual void fileDropped(std::string_view) {}
    // The user chose a menu command.
    virtual void menuCommand(MenuCommand command) = 0;
    // The user closed the debugger window: its OK button, its close box or Escape.
    virtual void debuggerClosed() = 0;
    // Part of the window's client area must be painted anew: it was uncovered, or shown for the
    // first time. What the machine presents itself is not reported.
    virtual void windowExposed(Rect area) = 0;

protected:
    ~HostEvents() = default;
};

// Everything the emulator needs from its host. All operations run on the emulation thread;
// audio output has its own seam.
class HostServices {
public:
    virtual ~HostServices() = default;

    // Main window: 660 x 420 client pixels. Opening fails when the host has no display.
    virtual bool openMainWindow(std::string_view title) = 0;
    virtual void closeMainWindow() = 0;

    virtual void presentImage(const PresentRequest& request) = 0;
    virtual void setPalette(const HostPalette& palette) = 0;
    virtual void fillRect(Rect area, Rgb colour) = 0;

    // Down at this moment, or pressed since the previous query of the same key.
    virtual bool keyDown(HostKey key) = 0;
    virtual bool hasFocus() = 0;

    // Handles every pending window event without waiting and hands key-downs, the window's
    // closing and timer ticks to events. A tick that falls due outside a call is handed over
    // at the next.
    virtual void pumpEvents(HostEvents& events) = 0;

    virtual void startTimer(int periodMs) = 0;
    virtual void stopTimer() = 0;

    // Milliseconds since a fixed point, wrapping at 32 bits.
    virtual uint32_t clockMs() = 0;
    virtual void sleepMs(uint32_t milliseconds) = 0;

    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    // Beeps, then shows a modal warning box with an OK button, owned by no window. The box shows
    // the caption and the text; file is the path of the file it concerns (empty when there is
    // none), for a host that reports it elsewhere.
    virtual void warningBox(std::string_view caption, std::string_view text, BeepKind beep,
                            std::string_view file) = 0;
    virtual void beep() = 0;

    // The check mark of a menu item.
    virtual void setMenuChecked(MenuCommand command, bool checked) = 0;

    // Modal dialogs. Each runs its own event loop, so the machine stands still while it is open;
    // the timer keeps ticking. The OK buttons of About and Status beep; closing them otherwise
    // does not.
    virtual void aboutDialog() = 0;
    virtual void statusDialog(const StatusSnapshot& status) = 0;
    // The Setup dialog opened with shown: what the user chose at "&OK", or nothing when the user
    // cancelled. Its beeps are the caller's, which applies the choice.
    virtual std::optional<SetupChoice> setupDialog(const SetupChoice& shown) = 0;

    // The modeless debugger window, owned by the main window; it hands the keyboard focus back
    // to the main window whenever it gets it. Its OK button beeps and closes it, as its close
    // box and Escape do without the beep; each reports debuggerClosed. Closing it from here
    // reports nothing.
    virtual void openDebuggerWindow() = 0;
    virtual void closeDebuggerWindow() = 0;
    virtual void showRegisters(const RegisterSnapshot& registers) = 0;
};

} // namespace tavelin
