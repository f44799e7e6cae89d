// Disk images are written back through a temporary file that replaces the old one only when it
// is whole: a write that fails half-way leaves the old file as it was.
#include "files/file_replacement.h"
#include "storage/floppy.h"
#include "storage/image_file.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavelin;

namespace {

using ImageFileTest = StorageTest;

mode_t permissions(const std::filesystem::path& path) {
    struct stat s;
    stat(path.c_str(), &s);
    return s.st_mode & 07777;
}

TEST_F(ImageFileTest, ReplaceWritesTheWholeFileAndKeepsItsPermissions) {
    std::filesystem::path path = folder() / "image.bin";
    std::vector<uint8_t> bytes = patternBytes(100'000);
    ASSERT_TRUE(replaceImageFile(path, bytes));
    EXPECT_EQ(readFile(path), bytes);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(permissions(path), 0666 & ~mask); // as for any new file

    chmod(path.c_str(), 0640);
    ASSERT_TRUE(replaceImageFile(path, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{1, 2, 3})); // shorter: nothing left over
    EXPECT_EQ(permissions(path), 0640u);
    EXPECT_EQ(filesIn(folder()), 1u);

    std::optional<uintmax_t> size = imageFileSize(path);
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(imageFileSize(folder() / "missing.bin"));
    std::vector<uint8_t> read(5, 0xEE);
    EXPECT_EQ(readImageFile(path, read), 3u);
    EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3, 0xEE, 0xEE}));
    EXPECT_FALSE(readImageFile(folder() / "missing.bin", read));
}

TEST_F(ImageFileTest, ALinkedImageStaysALink) {
    std::filesystem::path elsewhere = folder() / "disks";
    std::filesystem::create_directory(elsewhere);
    writeFile(elsewhere / "mine.bin", {1});
    std::filesystem::path link = folder() / "image.bin";
    std::filesystem::create_symlink(elsewhere / "mine.bin", link);
    ASSERT_TRUE(replaceImageFile(link, std::vector<uint8_t>{2, 3}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(elsewhere / "mine.bin"), (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(filesIn(elsewhere), 1u);
}

TEST_F(ImageFileTest, AnythingButARegularFileIsNeitherReadNorReplaced) {
    // A folder, a FIFO, a link to a FIFO, and where it can be made (as root) a device node like
    // /dev/null: reading gives nothing without waiting, and a write-back fails and keeps it.
    std::filesystem::create_directory(folder() / "folder.bin");
    ASSERT_EQ(mkfifo((folder() / "fifo.bin").c_str(), 0644), 0);
    std::filesystem::create_symlink("fifo.bin", folder() / "link.bin");
    std::vector<std::string> names = {"folder.bin", "fifo.bin", "link.bin"};
    if (mknod((folder() / "null.bin").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        names.push_back("null.bin");
    size_t entries = filesIn(folder());
    for (const std::string& name : names) {
        std::filesystem::path path = folder() / name;
        std::vector<uint8_t> image(16, 0xEE);
        EXPECT_FALSE(readImageFile(path, image)) << name;
        EXPECT_FALSE(imageFileSize(path)) << name;
        EXPECT_EQ(image, std::vector<uint8_t>(16, 0xEE)) << name;
        EXPECT_FALSE(replaceImageFile(path, std::vector<uint8_t>{1, 2, 3})) << name;
        EXPECT_TRUE(std::filesystem::exists(path) && !std::filesystem::is_regular_file(path))
            << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder() / "link.bin"));
    EXPECT_EQ(filesIn(folder()), entries); // no temporary file left
}

TEST_F(ImageFileTest, AWriterThatIsNotCommittedLeavesNothingBehind) {
    std::filesystem::path path = folder() / "image.bin";
    writeFile(path, {9, 8, 7});
    {
        FileReplacement file(path);
        ASSERT_TRUE(file.create() && file.write(patternBytes(5000)));
        EXPECT_EQ(filesIn(folder()), 2u); // the old file and the temporary one
    }
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(filesIn(folder()), 1u);
}

// How a write-back fails, set up in a child process after the image was loaded: the disk is
// full after 30,000 bytes (a file size limit, which holds for root too), or no file can be
// created at all (no file descriptor left).
enum class Failure { DiskFull, NoNewFile };

void limitChild(Failure failure) {
    if (failure == Failure::DiskFull) {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
        rlimit limit{30'000, 30'000};
        setrlimit(RLIMIT_FSIZE, &limit);
    } else {
        int next = dup(0); // the lowest free descriptor
        close(next);
        rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct DiskImage {
    const char* file;
    size_t size;
    // Loads the image, changes one byte in the machine's way, and saves it under the failure;
    // true when the save reported the failure and the image is still marked changed.
    std::function<bool(const std::filesystem::path&, Failure)> failedSave;
};

template <typename State> std::unique_ptr<State> blank() {
    return std::make_unique<State>();
}

const DiskImage diskImages[] = {
    {FloppyImageFile, FloppyImageSize,
     [](const std::filesystem::path& path, Failure failure) {
         auto fd = blank<FloppyState>();
         DiskLatchState latches{};
         fdLoadImage(*fd, path);
         fdcSetSector(*fd, 1);
         fdcCommand(*fd, 0xA0);
         fdcWriteData(*fd, latches, 0x00);
         limitChild(failure);
         return !fdSaveImage(*fd, path) && fd->changed;
     }},
    {RamDiskImageFile, 4 * RamDiskBankSize,
     [](const std::filesystem::path& path, Failure failure) {
         auto rd = blank<RamDiskState>();
         rdLoadImage(*rd, path);
         rdWriteA(*rd, 0x00);
         limitChild(failure);
         return !rdSaveImage(*rd, path) && rd->changed;
     }},
    {QuickDiskImageFile, QuickDiskImageSize,
     [](const std::filesystem::path& path, Failure failure) {
         auto qd = blank<QuickDiskState>();
         qdLoadImage(*qd, path);
         qdReset(*qd);
         qdOut(*qd, 0xF4, 0x00);
         limitChild(failure);
         return !qdSaveImage(*qd, path) && qd->changed;
     }},
};

TEST_F(ImageFileTest, AFailedWriteBackLeavesTheOldFileWhole) {
    for (const DiskImage& image : diskImages) {
        for (Failure failure : {Failure::DiskFull, Failure::NoNewFile}) {
            SCOPED_TRACE(std::string(image.file) +
                         (failure == Failure::DiskFull ? " full" : " fd"));
            std::filesystem::path path = folder() / image.file;
            std::vector<uint8_t> old = patternBytes(image.size);
            writeFile(path, old);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) _exit(image.failedSave(path, failure) ? 0 : 1);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report its failure";
            EXPECT_EQ(readFile(path), old);
            EXPECT_EQ(filesIn(folder()), 1u); // the temporary file is gone
            std::filesystem::remove(path);
        }
    }
}

} // namespace

namespace {

// A floppy or quick disk file longer than its image: the machine's image is its start, and what
// lies beyond is somebody else's data, kept behind the image when the image is written back.
TEST_F(ImageFileTest, AWriteBackKeepsWhatALongerFileHoldsBeyondTheImage) {
    struct LongFile {
        const char* file;
        size_t imageSize;
        std::function<bool(const std::filesystem::path&)> changeAndSave;
    };
    const LongFile files[] = {
        {FloppyImageFile, FloppyImageSize,
         [](const std::filesystem::path& path) {
             auto fd = blank<FloppyState>();
             DiskLatchState latches{};
             fdLoadImage(*fd, path);
             fdcSetSector(*fd, 1);
             fdcCommand(*fd, 0xA0);
             fdcWriteData(*fd, latches, 0x00); // the complement: image byte 0 becomes 0xFF
             return fdSaveImage(*fd, path);
         }},
        {QuickDiskImageFile, QuickDiskImageSize,
         [](const std::filesystem::path& path) {
             auto qd = blank<QuickDiskState>();
             qdLoadImage(*qd, path);
             qdReset(*qd);
             qdOut(*qd, 0xF4, 0xFF);
             return qdSaveImage(*qd, path);
         }},
    };
    for (const LongFile& f : files) {
        std::filesystem::path path = folder() / f.file;
        for (size_t extra : {size_t{0}, size_t{1}, size_t{200'000}}) {
            std::vector<uint8_t> old = patternBytes(f.imageSize + extra);
            writeFile(path, old);
            ASSERT_TRUE(f.changeAndSave(path)) << f.file;
            std::vector<uint8_t> expected = old;
            expected[0] = 0xFF;
            EXPECT_EQ(readFile(path), expected) << f.file << " " << extra;
        }
        std::filesystem::remove(path);
        EXPECT_EQ(filesIn(folder()), 0u);
    }
}

} // namespace
