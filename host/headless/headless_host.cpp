#include "host/headless/headless_host.h"

#include "host/present_image.h"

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
    presentPixels(
        request, presentBounds(request, WindowWidth, WindowHeight),
        [this](int x, int y, uint8_t pixel) { window_[y * WindowWidth + x] = palette_[pixel]; });
}

void HeadlessHost::fillRect(Rect area, Rgb colour) {
    for (int y = std::max(0, area.top); y < std::min(WindowHeight, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(WindowWidth, area.right); ++x)
            window_[y * WindowWidth + x] = colour;
}

void HeadlessHost::pumpEvents(HostEvents& events) {
    ++pumps_;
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

void HeadlessHost::warningBox(std::string_view caption, std::string_view text, BeepKind beep) {
    ++beeps_;
    warnings_.push_back({std::string(caption), std::string(text), beep});
}

} // namespace tavelin
