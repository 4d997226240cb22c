// Reads through a memory map must show a file exactly as reading it does: other programs'
// writes at once, a file shortened under a walk as the end of the file, a file replaced by
// rename as the file that was opened.

#include "tests/mapped_file_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace {

TEST(MappedReads, AnotherDescriptorsWritesAreSeenAtOnce)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteBytes(path, HouseFile());
    PosixFileSystem system(kMapAtOnce);
    auto mapped = system.Open(path, OpenMode::ReadWrite);
    ASSERT_EQ(ReadFully(*mapped, 0, kRecord).size(), kRecord);
    ASSERT_GE(MappedBytesOf(path), HouseFile().size()) << "the first read maps the whole file";

    auto other = RealFileSystem().Open(path, OpenMode::ReadWrite);
    for (const Slot slot : {1, 3, kHouses}) {
        const auto offset = kRecord * static_cast<std::size_t>(slot);
        ASSERT_EQ(ReadFully(*mapped, offset, kRecord)[1], std::to_string(slot)[0]) << "read before the change";
        const Bytes changed(kRecord, static_cast<std::uint8_t>(0x40 + slot));
        ASSERT_EQ(other->WriteAt(offset, changed), kRecord);
        EXPECT_EQ(ReadFully(*mapped, offset, kRecord), changed) << slot;
    }
    const Bytes own(kRecord, 0x77);
    ASSERT_EQ(mapped->WriteAt(kRecord * 2, own), kRecord);
    EXPECT_EQ(ReadFully(*other, kRecord * 2, kRecord), own);
    EXPECT_EQ(ReadFully(*mapped, kRecord * 2, kRecord), own) << "its own write";
    other->Close();
    mapped->Close();
}

TEST(MappedReads, AHandleMapsOnlyAfterItsCountOfReads)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteBytes(path, HouseFile());
    PosixFileSystem system(3);
    auto file = system.Open(path, OpenMode::ReadOnly);
    for (int read = 1; read <= 3; ++read) {
        ASSERT_EQ(ReadFully(*file, kRecord, kRecord).size(), kRecord);
        EXPECT_EQ(MappedBytesOf(path), 0U) << "after read " << read;
    }
    ASSERT_EQ(ReadFully(*file, kRecord, kRecord).size(), kRecord);
    EXPECT_GE(MappedBytesOf(path), HouseFile().size());
    file->Close();
}

// Where the file is cut while the walk is at a house: on the page boundary after the next
// house, so that the house after it lies on a page past the end; at the end of the house met,
// so that the next lies in the zeros of the new last page and the page after it faults; in the
// middle of the next house; and at the end of a house in the last page the file had when it
// was opened, past which nothing is read from the mapping.
struct Cut {
    Slot at;
    std::uint64_t size;
    int lastNumber;
};

const Cut kCuts[] = {
    {10, 16384, 11},
    {10, kRecord * 11, 10},
    {10, kRecord * 11 + kRecord / 2, 10},
    {38, kRecord * 39, 38},
};

TEST(MappedReads, AFileShortenedUnderAWalkEndsItAsReadingTheFileDoes)
{
    for (const Cut& cut : kCuts) {
        for (const int readsBeforeMapping : {kMapAtOnce, kNeverMap}) {
            for (const WalkReads reads : {WalkReads::Whole, WalkReads::KeysFirst}) {
                const TempDir dir;
                const std::string path = dir.File("houses");
                WriteBytes(path, HouseFile());
                const WalkOutcome outcome = WalkHouses(
                    path, readsBeforeMapping,
                    [&](Slot slot) {
                        if (slot == cut.at) {
                            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut.size)), 0);
                        }
                    },
                    reads);
                const std::string trace = "cut at " + std::to_string(cut.at) + " to " + std::to_string(cut.size) +
                                          (readsBeforeMapping == kMapAtOnce ? ", mapped" : ", read") +
                                          (reads == WalkReads::Whole ? ", whole records" : ", keys first");
                EXPECT_EQ(outcome.mapped, readsBeforeMapping == kMapAtOnce) << trace;
                EXPECT_EQ(outcome.numbers, NumbersUpTo(cut.lastNumber)) << trace;
                EXPECT_EQ(outcome.error, IoError::ReadBeyondEnd) << trace;
            }
        }
    }
}

TEST(MappedReads, ABatchOfReadsStopsAtThePartAShortenedFileNoLongerHolds)
{
    // Slot 12's links lie on the page from 16384 on: cut before that page, so that it faults,
    // and inside it, so that they read as zeros.
    for (const std::uint64_t size : {kRecord * 12 + 900, std::uint64_t{16400}}) {
        const TempDir dir;
        const std::string path = dir.File("houses");
        const Bytes file = HouseFile();
        WriteBytes(path, file);
        PosixFileSystem system(kMapAtOnce);
        const auto handle = system.Open(path, OpenMode::ReadOnly);
        ReadFully(*handle, 0, kRecord);
        ASSERT_GT(MappedBytesOf(path), 0U);
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);

        const auto linksOf = [](Slot slot) {
            return static_cast<std::uint64_t>(slot) * kRecord + THouseRecord::kNextOffset;
        };
        std::array<Bytes, 3> got{Bytes(4), Bytes(4), Bytes(4)};
        const std::array<PartRead, 3> reads{{{linksOf(2), got[0]}, {linksOf(12), got[1]}, {linksOf(3), got[2]}}};
        const std::string trace = "cut to " + std::to_string(size);
        EXPECT_EQ(handle->ReadEachAt(reads), 1U) << trace;
        EXPECT_EQ(got[0], Bytes(file.begin() + static_cast<std::ptrdiff_t>(linksOf(2)),
                                file.begin() + static_cast<std::ptrdiff_t>(linksOf(2) + 4)))
            << trace;
        handle->Close();

        RecordFile houses(system);
        houses.Name(path);
        houses.Open(THouseRecord::kSize);
        const auto part = [](Slot slot, Bytes& bytes) {
            return RecordFile::Part{slot, THouseRecord::kNextOffset, bytes};
        };
        EXPECT_NO_THROW(houses.ReadParts(std::array{part(2, got[0]), part(3, got[2])})) << trace;
        try {
            houses.ReadParts(std::array{part(2, got[0]), part(12, got[1]), part(3, got[2])});
            ADD_FAILURE() << trace << ": read slot 12 past the end";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), IoError::ReadBeyondEnd) << trace;
        }
        houses.Close();
    }
}

TEST(MappedReads, AFileReplacedByRenameUnderAWalkReadsAsOpened)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteBytes(path, HouseFile());
    const WalkOutcome outcome = WalkHouses(path, kMapAtOnce, [&](Slot slot) {
        if (slot == 5) {
            WriteBytes(dir.File("new"), HouseFile("x"));
            ASSERT_EQ(::rename(dir.File("new").c_str(), path.c_str()), 0);
        }
    });
    EXPECT_TRUE(outcome.mapped);
    EXPECT_EQ(outcome.numbers, NumbersUpTo(kHouses));
    EXPECT_FALSE(outcome.error.has_value());
}

TEST(MappedReads, ReadsPastTheMappingSeeTheGrownFileAndMapItAgain)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    const Bytes first = HouseFile();
    const Bytes second = HouseFile("y");
    WriteBytes(path, first);
    PosixFileSystem system(2);
    auto file = system.Open(path, OpenMode::ReadOnly);
    for (int read = 0; read < 3; ++read) {
        ASSERT_EQ(ReadFully(*file, 0, kRecord).size(), kRecord);
    }
    const std::size_t mappedBefore = MappedBytesOf(path);
    ASSERT_GE(mappedBefore, first.size());

    auto appender = RealFileSystem().Open(path, OpenMode::ReadWrite);
    ASSERT_EQ(appender->WriteAt(first.size(), second), second.size());
    // A span from before the mapping's end to past it, one wholly past it, one past the file.
    const std::size_t straddle = first.size() - kRecord / 2;
    Bytes whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    const auto expected = [&whole](std::size_t offset, std::size_t count) {
        return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(offset),
                     whole.begin() + static_cast<std::ptrdiff_t>(std::min(offset + count, whole.size())));
    };
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(ReadFully(*file, straddle, kRecord), expected(straddle, kRecord)) << round;
        EXPECT_EQ(ReadFully(*file, first.size() + kRecord, kRecord), expected(first.size() + kRecord, kRecord))
            << round;
        EXPECT_EQ(ReadFully(*file, whole.size() - 10, kRecord), expected(whole.size() - 10, kRecord)) << round;
    }
    EXPECT_GE(MappedBytesOf(path), whole.size()) << "reads past the mapping map the grown file";
    EXPECT_EQ(ReadFully(*file, straddle, kRecord), expected(straddle, kRecord));
    appender->Close();
    file->Close();
}

TEST(MappedReads, AFileThatCannotBeMappedIsRead)
{
    // A kernel attribute file claims a page of size and refuses to be mapped.
    const std::string path = "/sys/devices/system/cpu/online";
    std::ifstream stream(path);
    if (!stream) {
        GTEST_SKIP() << path << " is missing here";
    }
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    PosixFileSystem system(kMapAtOnce);
    auto file = system.Open(path, OpenMode::ReadOnly);
    for (int read = 0; read < 2; ++read) {
        const Bytes bytes = ReadFully(*file, 0, 4096);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    }
    EXPECT_EQ(MappedBytesOf(path), 0U);
    file->Close();
}

// The handler of mapped reads catches only their own faults: a fault elsewhere, or the signal
// sent by a program, still ends the process (through whatever handled the signal before: the
// default action, or a sanitizer's report).
TEST(MappedReadsDeathTest, ABusErrorOutsideAMappedReadStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteBytes(path, HouseFile());
    const auto readMapped = [&path] {
        PosixFileSystem system(kMapAtOnce);
        auto file = system.Open(path, OpenMode::ReadOnly);
        ReadFully(*file, 0, kRecord);
        file->Close();
        std::fputs("the mapped read is done\n", stderr);
    };
    EXPECT_DEATH(
        {
            readMapped();
            std::raise(SIGBUS);
        },
        "the mapped read is done");
    EXPECT_DEATH(
        {
            readMapped();
            const int fd = ::open(path.c_str(), O_RDWR);
            void* own = ::mmap(nullptr, HouseFile().size(), PROT_READ, MAP_SHARED, fd, 0);
            static_cast<void>(::ftruncate(fd, 0));
            static_cast<void>(*static_cast<const volatile std::uint8_t*>(own));
        },
        "the mapped read is done");
}

// A program's own SIGBUS handler, there before the mapped reads' one, gets the signals that are
// not theirs; and a mapped read that faults afterwards is still ended as a short read.
int foreignSignals = 0;

TEST(MappedReadsDeathTest, AForeignBusErrorGoesToTheHandlerBeforeAndLeavesMappedReadsGuarded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteBytes(path, HouseFile());
    EXPECT_EXIT(
        {
            struct sigaction own {};
            own.sa_handler = [](int) { ++foreignSignals; };
            sigemptyset(&own.sa_mask);
            ::sigaction(SIGBUS, &own, nullptr);
            const Cut& cut = kCuts[0];
            const WalkOutcome outcome = WalkHouses(
                path, kMapAtOnce,
                [&](Slot slot) {
                    if (slot == cut.at) {
                        std::raise(SIGBUS);
                        static_cast<void>(::truncate(path.c_str(), static_cast<off_t>(cut.size)));
                    }
                },
                WalkReads::Whole);
            std::fprintf(stderr, "foreign %d, short read %d\n", foreignSignals,
                         outcome.mapped && outcome.error == IoError::ReadBeyondEnd ? 1 : 0);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "foreign 1, short read 1");
}

} // namespace
