// Only regular files are opened, and nothing else ever blocks the open or the first read.
#include "files/regular_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    RegularFileTest() {
        std::string pattern = fs::temp_directory_path() / "tavelin-files-XXXXXX";
        if (mkdtemp(pattern.data())) dir = pattern;
        std::ofstream(dir / "file") << "bytes";
        fs::create_directory(dir / "folder");
        mkfifo((dir / "fifo").c_str(), 0644);
        fs::create_symlink("file", dir / "link");
        fs::create_symlink("fifo", dir / "fifolink");
        fs::create_symlink("folder", dir / "folderlink");
        fs::create_symlink("/dev/null", dir / "devicelink");
    }
    ~RegularFileTest() override {
        std::error_code error;
        fs::remove_all(dir, error);
    }

    fs::path dir;
};

struct OpenCase {
    const char* name;
    int error; // 0: opens
};

// clang-format off
constexpr OpenCase OpenCases[] = {
    {"file", 0},
    {"link", 0},
    {"missing", ENOENT},
    {"folder", EISDIR},
    {"folderlink", EISDIR},
    {"fifo", ENXIO},
    {"fifolink", ENXIO},
    {"devicelink", ENXIO},
};
// clang-format on

TEST_F(RegularFileTest, OnlyRegularFilesOpenForReadingAndAppending) {
    for (const OpenCase& c : OpenCases) {
        for (const char* mode : {"rb", "ab"}) {
            if (c.error == ENOENT && mode[0] == 'a') continue; // appending creates it
            errno = 0;
            std::FILE* file = openRegularFile(dir / c.name, mode);
            EXPECT_EQ(file != nullptr, c.error == 0) << c.name << " " << mode;
            if (file) std::fclose(file);
            if (c.error) {
                EXPECT_EQ(errno, c.error) << c.name << " " << mode;
            }
        }
        EXPECT_EQ(existsButIsNotRegular(dir / c.name), c.error != 0 && c.error != ENOENT) << c.name;
    }
    // Appending creates a missing file, and reads see what the file holds.
    std::FILE* created = openRegularFile(dir / "new", "ab");
    ASSERT_TRUE(created);
    std::fputs("x", created);
    std::fclose(created);
    EXPECT_EQ(fs::file_size(dir / "new"), 1u);
    std::FILE* read = openRegularFile(dir / "link", "rb");
    ASSERT_TRUE(read);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, read), 5u);
    EXPECT_STREQ(text, "bytes");
    std::fclose(read);
}

TEST_F(RegularFileTest, ADescriptorIsBlockingAndClosedOnExec) {
    int fd = openRegularFileDescriptor(dir / "file", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);
    // Writing to a FIFO that has a reader is refused as well: it is no file.
    int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_LT(openRegularFileDescriptor(dir / "fifo", O_WRONLY), 0);
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0);
    close(reader);
}

} // namespace
