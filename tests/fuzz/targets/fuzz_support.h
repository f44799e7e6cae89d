#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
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
