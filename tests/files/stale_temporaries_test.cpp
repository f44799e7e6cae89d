// Temporary files that a crashed process left beside a target are removed at the next start;
// nothing else in the folder is touched.
#include "files/file_replacement.h"
#include "files/stale_temporaries.h"
#include "folder_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

class StaleTemporariesTest : public FolderTest {
protected:
    // A process that begins replacing each target and ends before the commit, as a crash does:
    // its temporary files stay. Its process id, of a process that has ended.
    pid_t crashWhileReplacing(const std::vector<std::string>& targets) {
        pid_t child = fork();
        if (child == 0) {
            std::list<FileReplacement> files;
            for (const std::string& target : targets)
                if (!files.emplace_back(dir / target).create()) _exit(1);
            _exit(0); // no destructor runs
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return child;
    }
};

// Two names of 250 bytes that share their first 240.
const std::string LongName = std::string(240, 'L') + "first.mzf";
const std::string OtherLongName = std::string(240, 'L') + "other.mzf";

TEST_F(StaleTemporariesTest, RemovesOnlyTheTargetsTemporariesOfEndedProcesses) {
    for (const std::string& name : {std::string("tape.mzf"), std::string("other.mzf"), LongName,
                                    OtherLongName, std::string("victim")})
        std::ofstream(dir / name) << "data";
    pid_t ended = crashWhileReplacing({"tape.mzf", "other.mzf", LongName, OtherLongName});
    std::vector<std::string> crashed = entries();
    ASSERT_EQ(crashed.size(), 9u); // five files and four temporary ones
    std::string dead = std::to_string(ended);
    std::string own = std::to_string(getpid());

    struct Case {
        std::string name;
        bool removed;
    };
    // clang-format off
    const std::vector<Case> made = {
        {"tape.mzf." + dead + "-7.tmp", true},    // the same naming, written by hand
        {"tape.mzf." + own + "-0.tmp", false},    // this process's
        {"tape.mzf.1-0.tmp", false},              // a running process, maybe another user's
        {"tape.mzf." + dead + "-0.tmp.old", false},
        {"tape.mzf." + dead + "-0.tm", false},
        {"tape.mzf." + dead + ".tmp", false},
        {"tape.mzf.-0.tmp", false},
        {"tape.mzf.0" + dead + "-0.tmp", false},
        {"tape.mzf." + dead + "--1.tmp", false},
        {"tape.mzf." + dead + "-100.tmp", false},
        {"tape.mzf." + dead + "-0x.tmp", false},
        {"tape.mzf " + dead + "-0.tmp", false},
        {"xtape.mzf." + dead + "-0.tmp", false},
        {"ape.mzf." + dead + "-0.tmp", false},
    };
    // clang-format on
    for (const Case& c : made) std::ofstream(dir / c.name) << "kept?";
    // Named exactly as a stale temporary file, but no regular file.
    fs::create_directory(dir / ("tape.mzf." + dead + "-1.tmp"));
    ASSERT_EQ(mkfifo((dir / ("tape.mzf." + dead + "-2.tmp")).c_str(), 0644), 0);
    fs::create_symlink("victim", dir / ("tape.mzf." + dead + "-3.tmp"));
    std::vector<std::string> before = entries();

    removeStaleTemporaries(dir / "tape.mzf");
    std::vector<std::string> expected;
    for (const std::string& name : before) {
        bool removed = name == "tape.mzf." + dead + "-0.tmp"; // left by the crash
        for (const Case& c : made) removed |= c.removed && c.name == name;
        if (!removed) expected.push_back(name);
    }
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(before.size() - expected.size(), 2u);
    std::ifstream victim(dir / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "data");

    // A long name's temporary file goes with its own target, not with the other long name's.
    removeStaleTemporaries(dir / OtherLongName);
    EXPECT_EQ(entries().size(), expected.size() - 1);
    removeStaleTemporaries(dir / LongName);
    removeStaleTemporaries(dir / "other.mzf");
    std::vector<std::string> left = entries();
    for (const std::string& name : crashed) {
        bool temporary = name.find(".tmp") != std::string::npos;
        EXPECT_EQ(std::count(left.begin(), left.end(), name), temporary ? 0 : 1) << name;
    }
}

} // namespace
