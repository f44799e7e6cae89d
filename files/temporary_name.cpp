#include "files/temporary_name.h"

#include "files/name_beginning.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tavelin {

namespace {

constexpr std::string_view Ending = ".tmp";
// The longest ".PID-N.tmp": a process id of 10 digits and an attempt of 2.
constexpr size_t LongestSuffix = 1 + 10 + 1 + 2 + Ending.size();
// "~" and the hash's eight hex digits.
constexpr size_t HashLength = 9;

static_assert(TemporaryNameAttempts <= 100, "an attempt has at most two digits");

// FNV-1a: the same in every run, so that a later process recognises the names.
uint32_t nameHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
    return hash;
}

// What a temporary name of target starts with, up to the '.' before the process id.
std::string temporaryStem(const std::filesystem::path& target) {
    std::string name = target.filename().string();
    if (name.size() + LongestSuffix <= NAME_MAX) return name;
    char hash[HashLength + 1];
    std::snprintf(hash, sizeof hash, "~%08X", static_cast<unsigned>(nameHash(name)));
    return std::string(nameBeginning(name, NAME_MAX - LongestSuffix - HashLength)) + hash;
}

// A number written as std::to_string writes it: digits only, no leading zero.
std::optional<long long> plainNumber(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (std::to_string(value) != text) return std::nullopt;
    return value;
}

} // namespace

std::filesystem::path temporaryPath(const std::filesystem::path& target, pid_t process,
                                    int attempt) {
    return target.parent_path() / (temporaryStem(target) + "." + std::to_string(process) + "-" +
                                   std::to_string(attempt) + std::string(Ending));
}

std::optional<pid_t> temporaryProcess(const std::filesystem::path& target, std::string_view name) {
    std::string stem = temporaryStem(target) + ".";
    if (!name.starts_with(stem) || !name.ends_with(Ending)) return std::nullopt;
    name = name.substr(stem.size(), name.size() - stem.size() - Ending.size());
    size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::optional<long long> process = plainNumber(name.substr(0, dash));
    std::optional<long long> attempt = plainNumber(name.substr(dash + 1));
    if (!process || *process <= 0 || *process > INT_MAX) return std::nullopt;
    if (!attempt || *attempt < 0 || *attempt >= TemporaryNameAttempts) return std::nullopt;
    return static_cast<pid_t>(*process);
}

} // namespace tavelin
