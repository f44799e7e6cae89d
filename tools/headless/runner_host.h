#pragma once

#include "host/headless/headless_host.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavelin {

// The headless host as the batch runner drives it: every warning box also goes to standard
// error with the file it concerns, so that a script sees a run without its ROMs; and the run can
// end, as F10 ends it, at the first event pump at which a text shows on the text screen.
class RunnerHost final : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;

    // From now on, looks for text on the MZ-700 text screen at textVram at every event pump.
    void endWhenTextShows(const uint8_t* textVram, std::string text);
    // The clock time of the pump that found the text; nothing when none did.
    std::optional<uint32_t> textShownAtMs() const { return textShownAtMs_; }

    void pumpEvents(HostEvents& events) override;
    void warningBox(std::string_view caption, std::string_view text, BeepKind beep,
                    std::string_view file) override;

private:
    const uint8_t* textVram_ = nullptr;
    std::string untilText_;
    std::optional<uint32_t> textShownAtMs_;
};

} // namespace tavelin
