#include "tests/fuzz/targets/fuzz_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace tavelin::fuzz {

ScratchFolder::ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "tavelin-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    Bytes bytes(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) return {};
    return bytes;
}

uint8_t InputReader::byte() {
    std::span<const uint8_t> piece = take(1);
    return piece.empty() ? 0 : piece[0];
}

uint16_t InputReader::word() {
    uint8_t low = byte();
    return static_cast<uint16_t>(low | byte() << 8);
}

uint32_t InputReader::triple() {
    uint32_t low = word();
    return low | static_cast<uint32_t>(byte()) << 16;
}

std::span<const uint8_t> InputReader::take(size_t count) {
    std::span<const uint8_t> piece = rest_.first(std::min(count, rest_.size()));
    rest_ = rest_.subspan(piece.size());
    return piece;
}

} // namespace tavelin::fuzz
