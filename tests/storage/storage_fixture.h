#pragma once

#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace tavelin {

// Every disk test has a fresh folder of its own for the image files, removed at the end.
class StorageTest : public ::testing::Test {
protected:
    ~StorageTest() override {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    const std::filesystem::path& folder() const { return folder_; }

    // A byte pattern that differs from byte to byte and from 64 KB bank to bank.
    static uint8_t pattern(size_t i) { return static_cast<uint8_t>(i * 11 + (i >> 16) * 97 + 1); }
    static std::vector<uint8_t> patternBytes(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = pattern(i);
        return bytes;
    }

    static void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<uint8_t> readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static size_t filesIn(const std::filesystem::path& folder) {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                 std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path folder_ = testing::makeTemporaryDirectory();
};

} // namespace tavelin
