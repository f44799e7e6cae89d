// What FileReplacement and outputFileProblem make of whatever is at a path: every name the file
// system accepts is written, a link to a regular file is followed and stays, and nothing else is
// ever replaced.
#include "files/file_replacement.h"
#include "files/written_file.h"
#include "folder_fixture.h"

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

class ReplacementPathsTest : public FolderTest {
protected:
    // Replaces path with text through FileReplacement; errno of the first step that failed, or 0.
    int replace(const fs::path& path, const std::string& text) {
        FileReplacement file(path);
        errno = 0;
        if (!file.create()) return errno ? errno : -1;
        if (!(file.write(bytes(text)) && file.close() && file.commit())) return errno ? errno : -1;
        return 0;
    }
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

struct PathCase {
    const char* name;
    int refusal;         // errno of FileReplacement::create, 0: the write succeeds
    const char* problem; // outputFileProblem, nullptr: none
    const char* written; // where the new contents land when it succeeds
};

// clang-format off
constexpr PathCase PathCases[] = {
    {"missing", 0, nullptr, "missing"},
    {"file", 0, nullptr, "file"},
    {"link", 0, nullptr, "file"},
    {"chain", 0, nullptr, "sub/real"},           // chain -> sub/link -> ../sub/real, relative
    {"sub/link", 0, nullptr, "sub/real"},
    {"dangling", ENOENT, "it is a dangling symbolic link", nullptr},
    {"danglingchain", ENOENT, "it is a dangling symbolic link", nullptr},
    {"selfloop", ELOOP, "it is a symbolic link loop", nullptr},
    {"loopa", ELOOP, "it is a symbolic link loop", nullptr},
    {"folder", EISDIR, "it is a folder", nullptr},
    {"folderlink", EISDIR, "it is a folder", nullptr},
    {"fifo", ENXIO, "it is not a regular file", nullptr},
    {"fifolink", ENXIO, "it is not a regular file", nullptr},
    {"devicelink", ENXIO, "it is not a regular file", nullptr},
    {"nowhere/file", ENOENT, "its folder does not exist", nullptr},
    {"file/inside", ENOTDIR, "its folder does not exist", nullptr},
};
// clang-format on

TEST_F(ReplacementPathsTest, FollowsLinksToRegularFilesAndRefusesEverythingElse) {
    for (const PathCase& c : PathCases) {
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        writeFile(dir / "file", "old");
        writeFile(dir / "sub/real", "old");
        fs::create_symlink("file", dir / "link");
        fs::create_symlink("../sub/real", dir / "sub/link");
        fs::create_symlink("sub/link", dir / "chain");
        fs::create_symlink("gone", dir / "dangling");
        fs::create_symlink("dangling", dir / "danglingchain");
        fs::create_symlink("selfloop", dir / "selfloop");
        fs::create_symlink("loopb", dir / "loopa");
        fs::create_symlink("loopa", dir / "loopb");
        fs::create_directory(dir / "folder");
        fs::create_symlink("folder", dir / "folderlink");
        ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
        fs::create_symlink("fifo", dir / "fifolink");
        fs::create_symlink("/dev/null", dir / "devicelink");
        std::vector<std::string> before = entries(dir), beforeSub = entries(dir / "sub");

        std::optional<std::string> problem = outputFileProblem(dir / c.name);
        EXPECT_EQ(problem.value_or("(none)"), c.problem ? c.problem : "(none)") << c.name;
        EXPECT_EQ(replace(dir / c.name, "new"), c.refusal) << c.name;
        if (c.written) {
            EXPECT_EQ(readFile(dir / c.written), "new") << c.name;
            continue;
        }
        // Refused: nothing was created or changed, the links are still links.
        EXPECT_EQ(entries(dir), before) << c.name;
        EXPECT_EQ(entries(dir / "sub"), beforeSub) << c.name;
        EXPECT_EQ(readFile(dir / "file"), "old") << c.name;
        EXPECT_TRUE(fs::is_symlink(dir / "selfloop")) << c.name;
        EXPECT_TRUE(fs::is_symlink(dir / "dangling")) << c.name;
    }
}

} // namespace
