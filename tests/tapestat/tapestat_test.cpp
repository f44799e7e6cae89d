#include "tools/tapestat/tapestat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tavelin::tapestat;
namespace fs = std::filesystem;

namespace {

TEST(TapestatPaths, AppendsMzfWithoutAnyDotAndFormsTheBackupFromTheFileName) {
    EXPECT_EQ(tapePath("TEST"), "TEST.MZF");
    EXPECT_EQ(tapePath("TEST.mzf"), "TEST.mzf");
    EXPECT_EQ(tapePath("../TEST"), "../TEST");
    EXPECT_EQ(tapePath("tapes/TEST"), "tapes/TEST.MZF");

    const std::pair<const char*, const char*> backups[] = {
        {"TEST.MZF", "TEST.bak"},
        {"TEST", "TEST.bak"},
        {"../TEST", "../TEST.bak"},
        {"tapes.v2/GAME.MZF", "tapes.v2/GAME.bak"},
        {"/a.b/c d/MY GAME.MZF", "/a.b/c d/MY.bak"},
        {"GAME.OLD.MZF", "GAME.bak"},
        {"TEST.bak", "TEST.bak"}, // refused at the cut: the backup name exists
        {".hidden.mzf", ".hidden.bak"},
        {"tapes/.hidden.mzf", "tapes/.hidden.bak"},
        {".mzf", ".mzf.bak"},
        {"..mzf", "..mzf.bak"},
        {" GAME.MZF", " GAME.bak"},
    };
    for (auto [path, backup] : backups) EXPECT_EQ(backupPath(path), backup) << path;

    // A backup's name fits the file system's limit of 255 bytes, however long the tape's is.
    const std::pair<std::string, std::string> long_backups[] = {
        {std::string(251, 'T') + ".MZF", std::string(251, 'T') + ".bak"},
        {std::string(253, 'T') + ".M", std::string(251, 'T') + ".bak"},
        {"tapes/" + std::string(255, 'T'), "tapes/" + std::string(251, 'T') + ".bak"},
        {std::string(250, 'T') + "\xC3\xA9x.M", std::string(250, 'T') + ".bak"}, // é is not cut
    };
    for (const auto& [path, backup] : long_backups)
        EXPECT_EQ(backupPath(path), backup) << path.size();
}

class CutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "tavelin-cut-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    static std::span<const uint8_t> bytes(const std::string& text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }

    fs::path dir;
};

TEST_F(CutTest, ALinkStaysAndTheFileItNamesIsCutAndMovedToTheBackup) {
    write(dir / "store.mzf", "header+data+surplus");
    fs::create_symlink("store.mzf", dir / "TEST.MZF");
    std::string path = (dir / "TEST.MZF").string();
    std::string backup = (dir / "store.bak").string();
    ASSERT_EQ(cutTape(path, backup, bytes("header+"), bytes("data")), CutResult::Cut);
    EXPECT_TRUE(fs::is_symlink(dir / "TEST.MZF"));
    EXPECT_EQ(read(dir / "store.mzf"), "header+data");
    EXPECT_FALSE(fs::is_symlink(dir / "store.bak"));
    EXPECT_EQ(read(dir / "store.bak"), "header+data+surplus");
}

TEST_F(CutTest, FailuresLeaveTheFileAsItWas) {
    std::string path = (dir / "TEST.MZF").string();
    write(path, "old contents");
    write(dir / "TEST.bak", "older");
    EXPECT_EQ(cutTape(path, backupPath(path), bytes("new"), {}), CutResult::BackupExists);
    fs::remove(dir / "TEST.bak");
    fs::create_directory(dir / "TEST.bak");
    write(dir / "TEST.bak" / "inside", "x");
    EXPECT_EQ(cutTape(path, backupPath(path), bytes("new"), {}), CutResult::BackupExists);
    EXPECT_EQ(cutTape((dir / "gone" / "TEST.MZF").string(), (dir / "gone" / "TEST.bak").string(),
                      bytes("new"), {}),
              CutResult::WriteFailed);
    EXPECT_EQ(read(path), "old contents");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TEST.MZF", "TEST.bak"}));
}

} // namespace
