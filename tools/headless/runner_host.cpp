#include "runner_host.h"

#include "files/printable_text.h"
#include "until_text.h"

#include <cstdio>
#include <utility>

namespace tavelin {

void RunnerHost::endWhenTextShows(const uint8_t* textVram, std::string text) {
    textVram_ = textVram;
    untilText_ = std::move(text);
}

void RunnerHost::pumpEvents(HostEvents& events) {
    HeadlessHost::pumpEvents(events);
    if (!textVram_ || textShownAtMs_ || !textScreenShows(textVram_, untilText_)) return;
    textShownAtMs_ = clockMs();
    events.keyDown(HostKey::F10);
}

void RunnerHost::warningBox(std::string_view caption, std::string_view text, BeepKind beep,
                            std::string_view file) {
    HeadlessHost::warningBox(caption, text, beep, file);
    std::fprintf(stderr, "Tavelin-headless: warning box \"%.*s\": \"%.*s\"",
                 static_cast<int>(caption.size()), caption.data(), static_cast<int>(text.size()),
                 text.data());
    if (!file.empty()) std::fprintf(stderr, ", file %s", printableText(file).c_str());
    std::fputc('\n', stderr);
}

} // namespace tavelin
