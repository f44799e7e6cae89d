#include "files/file_replacement.h"
#include "folder_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

using FileReplacementTest = FolderTest;

TEST_F(FileReplacementTest, ReplacesAFileOnlyAtTheCommitAndKeepsItsPermissions) {
    fs::path path = dir / "tape.mzf";
    writeFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    FileReplacement file(path);
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.write(bytes("new")));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readFile(path), "old"); // untouched until the commit
    EXPECT_EQ(entries().size(), 2u);  // the temporary file beside it
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(entries(), std::vector<std::string>{"tape.mzf"});
}

TEST_F(FileReplacementTest, CreatesANewFileAndFollowsASymbolicLink) {
    {
        FileReplacement file(dir / "new.mzf");
        ASSERT_TRUE(file.create() && file.write(bytes("data")) && file.close() && file.commit());
    }
    EXPECT_EQ(readFile(dir / "new.mzf"), "data");

    fs::create_symlink("new.mzf", dir / "link.mzf");
    {
        FileReplacement file(dir / "link.mzf");
        ASSERT_TRUE(file.create() && file.write(bytes("through")) && file.close() && file.commit());
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.mzf"));
    EXPECT_EQ(readFile(dir / "new.mzf"), "through");
}

TEST_F(FileReplacementTest, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    fs::path path = dir / "tape.mzf";
    writeFile(path, "old");
    {
        // Dropped before the commit.
        FileReplacement file(path);
        ASSERT_TRUE(file.create() && file.write(bytes("new")) && file.close());
    }
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"tape.mzf"});

    // A folder or a FIFO (also behind a link) in the target's place cannot be replaced: no
    // temporary file is even created.
    fs::create_directory(dir / "folder.mzf");
    ASSERT_EQ(mkfifo((dir / "fifo.mzf").c_str(), 0644), 0);
    fs::create_symlink("fifo.mzf", dir / "fifolink.mzf");
    for (const char* name : {"folder.mzf", "fifo.mzf", "fifolink.mzf"}) {
        FileReplacement file(dir / name);
        EXPECT_FALSE(file.create()) << name;
        EXPECT_FALSE(file.write(bytes("x"))) << name;
        EXPECT_FALSE(file.close() && file.commit()) << name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.mzf"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.mzf"));
    EXPECT_TRUE(fs::is_symlink(dir / "fifolink.mzf"));
    EXPECT_EQ(entries().size(), 4u);

    // A folder that does not exist: nothing can be created.
    FileReplacement missing(dir / "nowhere" / "tape.mzf");
    EXPECT_FALSE(missing.create());
    EXPECT_FALSE(missing.write(bytes("x")));
    EXPECT_FALSE(missing.commit());
}

} // namespace
