#pragma once

#include "host/host_services.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavelin::fuzz {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The whole file; empty when it cannot be read.
Bytes readFile(const std::filesystem::path& path);

// A host for the storage functions alone: file dialogs answered once each by title, warning
// boxes counted, and nothing else. Much lighter than the headless host with its window.
class DialogHost final : public HostServices {
public:
    void answer(const std::string& title, const std::string& path) { answers_[title] = path; }
    int warnings() const { return warnings_; }

    std::optional<std::string> fileDialog(const FileDialogRequest& request) override {
        auto answer = answers_.find(request.title);
        if (answer == answers_.end()) return std::nullopt;
        return answer->second;
    }
    void warningBox(std::string_view, std::string_view, BeepKind) override { ++warnings_; }

    bool openMainWindow(std::string_view) override { return false; }
    void closeMainWindow() override {}
    void presentImage(const PresentRequest&) override {}
    void setPalette(const HostPalette&) override {}
    void fillRect(Rect, Rgb) override {}
    bool keyDown(HostKey) override { return false; }
    bool hasFocus() override { return false; }
    void pumpEvents(HostEvents&) override {}
    void startTimer(int) override {}
    void stopTimer() override {}
    uint32_t clockMs() override { return 0; }
    void sleepMs(uint32_t) override {}
    void beep() override {}
    void runModalDialog(ModalDialog) override {}

private:
    std::map<std::string, std::string> answers_;
    int warnings_ = 0;
};

// Takes an input apart from its front: bytes, little-endian words and pieces, zero or short
// once it runs out.
class InputReader {
public:
    explicit InputReader(std::span<const uint8_t> input) : rest_(input) {}

    uint8_t byte();
    uint16_t word();
    uint32_t triple(); // three bytes
    std::span<const uint8_t> take(size_t count);
    std::span<const uint8_t> rest() const { return rest_; }
    bool empty() const { return rest_.empty(); }

private:
    std::span<const uint8_t> rest_;
};

// The checks of one input: each failed one is said on standard error.
class Checks {
public:
    explicit Checks(const char* target) : target_(target) {}

    bool expect(bool condition, const std::string& what) {
        if (!condition) {
            std::fprintf(stderr, "fuzz %s: %s\n", target_, what.c_str());
            ok_ = false;
        }
        return condition;
    }
    bool ok() const { return ok_; }

private:
    const char* target_;
    bool ok_ = true;
};

} // namespace tavelin::fuzz
