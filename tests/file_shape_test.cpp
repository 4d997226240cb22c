// What the store asks of a file by name or by descriptor, without its times, must be what a
// full stat says of the same file.

#include "store/file_shape.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ExpectShapeOfStat(const FileShape& shape, const struct stat& info)
{
    EXPECT_EQ(shape.mode, info.st_mode);
    EXPECT_EQ(shape.device, info.st_dev);
    EXPECT_EQ(shape.inode, info.st_ino);
    // The types of st_size and st_nlink differ between platforms, and st_size is signed; the casts
    // let both be compared as 64-bit unsigned numbers.
    EXPECT_EQ(shape.size, static_cast<std::uint64_t>(info.st_size));
    EXPECT_EQ(shape.links, static_cast<std::uint64_t>(info.st_nlink));
}

struct Named {
    const char* label;
    const char* path; // inside the test folder
};

class FileShapeTest : public ::testing::TestWithParam<Named> {
protected:
    // Each stream is a temporary that closes at the end of its statement, so the contents are
    // written before anything is measured. The hard link gives "file" a link count of 2, which a
    // shape that answered a fixed 1 would not match.
    void SetUp() override
    {
        std::ofstream(dir_.File("file")) << std::string(1500, 'x');
        std::ofstream(dir_.File("empty"));
        std::filesystem::create_directory(dir_.File("folder"));
        std::filesystem::create_symlink(dir_.File("file"), dir_.File("link"));
        std::filesystem::create_hard_link(dir_.File("file"), dir_.File("second name"));
    }

    std::string Path() const { return dir_.File(GetParam().path); }

    TempDir dir_;
};

TEST_P(FileShapeTest, ByNameAndByDescriptorItIsWhatStatSays)
{
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);

    const std::optional<FileShape> byName = ShapeOfPath(Path());
    ASSERT_TRUE(byName.has_value());
    ExpectShapeOfStat(*byName, info);

    // O_RDONLY opens a folder as well as a file, and a link is followed to its target, so one call
    // serves every case.
    const int fd = ::open(Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Taken before the descriptor is closed and asserted after, so a failing check leaves no
    // descriptor open.
    const std::optional<FileShape> byDescriptor = ShapeOfDescriptor(fd);
    ::close(fd);
    ASSERT_TRUE(byDescriptor.has_value());
    ExpectShapeOfStat(*byDescriptor, info);
}

INSTANTIATE_TEST_SUITE_P(Files, FileShapeTest,
                         ::testing::Values(Named{"AFileWithTwoNames", "file"}, Named{"AnEmptyFile", "empty"},
                                           Named{"AFolder", "folder"}, Named{"ALinkIsFollowed", "link"}),
                         [](const auto& testParam) { return std::string(testParam.param.label); });

TEST(FileShape, AMissingNameOrAFileTakenForAFolderGivesNothingAndTheSystemsReason)
{
    TempDir dir;
    std::ofstream(dir.File("file")) << "x";

    // errno is cleared before each call, so a reason left by an earlier call cannot pass for this
    // one's.
    errno = 0;
    EXPECT_FALSE(ShapeOfPath(dir.File("missing")).has_value());
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    // "file" is a regular file, so a path that goes through it ends in ENOTDIR and not in ENOENT.
    EXPECT_FALSE(ShapeOfPath(dir.File("file/inside")).has_value());
    EXPECT_EQ(errno, ENOTDIR);
    errno = 0;
    EXPECT_FALSE(ShapeOfDescriptor(-1).has_value());
    EXPECT_EQ(errno, EBADF);
}

TEST(FileShape, AFileRemovedWhileOpenHasNoNameLeft)
{
    TempDir dir;
    const std::string path = dir.File("file");
    std::ofstream(path) << "x";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // POSIX takes away the name but keeps the file while a descriptor is open, so the link count
    // drops from 1 to 0 and the shape can still be read.
    std::filesystem::remove(path);

    const std::optional<FileShape> shape = ShapeOfDescriptor(fd);
    ::close(fd);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->links, 0U);
    EXPECT_TRUE(S_ISREG(shape->mode));
}

} // namespace
