#include "host/headless/headless_host.h"

#include "host/present_image.h"
#include "host/termination_signals.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace tavelin {

namespace {

uint64_t steadyNanoseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

Rect intersection(Rect a, Rect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// True when inner lies within outer (an empty inner always does).
bool contains(Rect outer, Rect inner) {
    return inner.empty() || (outer.left <= inner.left && outer.top <= inner.top &&
                             outer.right >= inner.right && outer.bottom >= inner.bottom);
}

// True when time a is at or after b on the wrapping millisecond clock.
bool reached(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) >= 0;
}

} // namespace

HeadlessHost::HeadlessHost(ClockKind clock)
    : clockKind_(clock), realStartNs_(steadyNanoseconds()),
      window_(WindowWidth * WindowHeight, Rgb{0, 0, 0}) {}

void HeadlessHost::pressKey(uint32_t atMs, HostKey key, uint32_t holdMs) {
    keyScript_.push_back({atMs, key, true});
    keyScript_.push_back({atMs + holdMs, key, false});
    std::stable_sort(keyScript_.begin() + static_cast<ptrdiff_t>(nextKeyEvent_), keyScript_.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.atMs < b.atMs; });
}

void HeadlessHost::setKeyDown(HostKey key, bool down) {
    if (down)
        keys_.press(key);
    else
        keys_.release(key);
}

void HeadlessHost::answerFileDialog(std::optional<std::string> path) {
    fileAnswers_.push_back(std::move(path));
}

void HeadlessHost::answerFileDialogTitled(std::string title, std::optional<std::string> path) {
    titledAnswers_[std::move(title)].push_back(std::move(path));
}

bool HeadlessHost::openMainWindow(std::string_view title) {
    title_ = title;
    windowOpen_ = true;
    return true;
}

void HeadlessHost::closeMainWindow() {
    windowOpen_ = false;
}

void HeadlessHost::presentImage(const PresentRequest& request) {
    Rect bounds = presentBounds(request, WindowWidth, WindowHeight);
    Rect drawn{request.destX, request.destY,
               request.destX + request.source.width() * request.scaleX,
               request.destY + request.source.height() * request.scaleY};
    Rect covered = intersection(drawn, bounds);
    // A presentation that draws over all of the pending one replaces it.
    if (pending_.active && !contains(covered, pending_.covered)) flushPresentation();

    const IndexedImage& image = request.image;
    int width = std::max(0, request.source.width());
    int height = std::max(0, request.source.height());
    pending_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        int sy = request.source.top + y;
        int row = image.bottomUp ? image.height - 1 - sy : sy;
        std::copy_n(image.pixels + static_cast<ptrdiff_t>(row) * image.width + request.source.left,
                    width, pending_.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    pending_.request = request;
    pending_.request.image = {pending_.pixels.data(), width, height, false};
    pending_.request.source = {0, 0, width, height};
    pending_.bounds = bounds;
    pending_.covered = covered;
    pending_.palette = palette_;
    pending_.active = true;
}

void HeadlessHost::flushPresentation() const {
    if (!pending_.active) return;
    pending_.active = false;
    const HostPalette& palette = pending_.palette;
    presentPixels(pending_.request, pending_.bounds, [this, &palette](int x, int y, uint8_t pixel) {
        window_[y * WindowWidth + x] = palette[pixel];
    });
}

void HeadlessHost::fillRect(Rect area, Rgb colour) {
    if (pending_.active && !intersection(area, pending_.covered).empty()) flushPresentation();
    for (int y = std::max(0, area.top); y < std::min(WindowHeight, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(WindowWidth, area.right); ++x)
            window_[y * WindowWidth + x] = colour;
}

void HeadlessHost::pumpEvents(HostEvents& events) {
    ++pumps_;
    if (caughtTerminationSignal()) events.windowClosed();
    uint32_t now = clockMs();
    while (nextKeyEvent_ < keyScript_.size() && reached(now, keyScript_[nextKeyEvent_].atMs)) {
        const KeyEvent& event = keyScript_[nextKeyEvent_++];
        if (event.down) {
            events.keyDown(event.key);
            keys_.press(event.key);
        } else {
            keys_.release(event.key);
        }
    }
    if (timerRunning_ && reached(now, nextTimerMs_)) {
        nextTimerMs_ = now + static_cast<uint32_t>(timerPeriodMs_);
        events.timerTick();
    }
}

void HeadlessHost::startTimer(int periodMs) {
    timerRunning_ = true;
    timerPeriodMs_ = periodMs;
    nextTimerMs_ = clockMs() + static_cast<uint32_t>(periodMs);
}

void HeadlessHost::stopTimer() {
    timerRunning_ = false;
}

uint32_t HeadlessHost::clockMs() {
    if (clockKind_ == ClockKind::Virtual) return virtualMs_;
    return static_cast<uint32_t>((steadyNanoseconds() - realStartNs_) / 1'000'000);
}

void HeadlessHost::sleepMs(uint32_t milliseconds) {
    if (clockKind_ == ClockKind::Virtual)
        virtualMs_ += milliseconds;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::string> HeadlessHost::fileDialog(const FileDialogRequest& request) {
    fileRequests_.push_back(request);
    auto titled = titledAnswers_.find(request.title);
    auto& answers = titled != titledAnswers_.end() ? titled->second : fileAnswers_;
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    if (answer && request.kind == FileDialogKind::Save && !request.defaultExtension.empty() &&
        !std::filesystem::path(*answer).has_extension())
        *answer += "." + request.defaultExtension;
    return answer;
}

void HeadlessHost::warningBox(std::string_view caption, std::string_view text, BeepKind beep,
                              std::string_view file) {
    ++beeps_;
    warnings_.push_back({std::string(caption), std::string(text), beep, std::string(file)});
}

std::optional<bool> HeadlessHost::menuChecked(MenuCommand command) const {
    auto found = menuChecks_.find(command);
    if (found == menuChecks_.end()) return std::nullopt;
    return found->second;
}

void HeadlessHost::statusDialog(const StatusSnapshot& status) {
    dialogs_.push_back(Dialog::Status);
    statusShown_.push_back(status);
}

std::optional<SetupChoice> HeadlessHost::setupDialog(const SetupChoice& shown) {
    dialogs_.push_back(Dialog::Setup);
    setupShown_.push_back(shown);
    if (setupAnswers_.empty()) return std::nullopt;
    std::optional<SetupChoice> answer = setupAnswers_.front();
    setupAnswers_.pop_front();
    return answer;
}

void HeadlessHost::openDebuggerWindow() {
    debuggerOpen_ = true;
    registers_.reset();
}

void HeadlessHost::closeDebuggerWindow() {
    debuggerOpen_ = false;
}

void HeadlessHost::showRegisters(const RegisterSnapshot& registers) {
    if (debuggerOpen_) registers_ = registers;
}

} // namespace tavelin
