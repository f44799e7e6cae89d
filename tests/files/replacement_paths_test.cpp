// What FileReplacement makes of whatever is at a path: every name the file system accepts is
// written.
#include "files/file_replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

class ReplacementPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "tavelin-paths-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string readFile(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // The names in a folder, sorted.
    std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Replaces path with text through FileReplacement; errno of the first step that failed, or 0.
    int replace(const fs::path& path, const std::string& text) {
        FileReplacement file(path);
        errno = 0;
        std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        if (!file.create()) return errno ? errno : -1;
        if (!(file.write(bytes) && file.close() && file.commit())) return errno ? errno : -1;
        return 0;
    }

    fs::path dir;
};

// Names up to NAME_MAX bytes; the temporary file's name is derived from the target's and must
// fit as well.
TEST_F(ReplacementPathsTest, ANameOfAnyLengthTheFileSystemTakesIsReplacedAndCreated) {
    for (size_t length : {1, 200, 237, 238, 244, 250, 255}) {
        std::string name(length, 'n');
        fs::path existing = dir / name;
        writeFile(existing, "old");
        EXPECT_EQ(replace(existing, "new"), 0) << length;
        EXPECT_EQ(readFile(existing), "new") << length;
        EXPECT_EQ(entries(dir), std::vector<std::string>{name}) << length;
        fs::remove(existing);

        EXPECT_EQ(replace(existing, "created"), 0) << length;
        EXPECT_EQ(readFile(existing), "created") << length;
        fs::remove(existing);
    }
}

} // namespace
