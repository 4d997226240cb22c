// Writes through a shared map of a file must leave it exactly as writing the same pieces does,
// and must never end the program: a piece the file does not hold is refused, and a file cut
// short under the map is reported so that the pieces are written again another way.

#include "store/mapped_writes.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kFileSize = 9 * 4096 + 100;

Bytes Pattern(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t at = 0; at < size; ++at) {
        bytes[at] = static_cast<std::uint8_t>(seed + at * 7);
    }
    return bytes;
}

struct Piece {
    std::uint64_t offset;
    std::size_t length;
};

class MappedWritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(path, Pattern(kFileSize, 1));
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { ::close(fd); }

    // The pieces' writes, each piece's bytes its own, and the file as writing them would leave it.
    std::vector<PartWrite> Writes(const std::vector<Piece>& pieces, Bytes& expected)
    {
        std::vector<PartWrite> writes;
        for (const Piece& piece : pieces) {
            Bytes& bytes = kept.emplace_back(Pattern(piece.length, static_cast<std::uint8_t>(100 + kept.size())));
            writes.push_back({piece.offset, bytes});
            const std::size_t inFile = std::min(piece.length, expected.size() - piece.offset);
            std::copy_n(bytes.begin(), inFile, expected.begin() + static_cast<std::ptrdiff_t>(piece.offset));
        }
        return writes;
    }

    const TempDir dir;
    const std::string path = dir.File("houses");
    int fd = -1;
    // The pieces' bytes; each keeps its place when more are added.
    std::vector<Bytes> kept;
};

TEST_F(MappedWritesTest, LeavesTheFileAsWritingThePiecesDoes)
{
    const struct Case {
        const char* what;
        std::vector<Piece> pieces;
    } cases[] = {
        {"one byte at the start", {{0, 1}}},
        {"pieces far apart, pages untouched between them", {{10, 4}, {4096 * 3 + 5, 20}, {4096 * 8 + 1, 3}}},
        {"a piece across two pages and its neighbour", {{4090, 12}, {4102, 4}}},
        {"the file's last bytes", {{kFileSize - 9, 9}}},
        {"a piece over several whole pages", {{100, 3 * 4096}}},
        {"pieces starting past the first page", {{5 * 4096 + 7, 1}, {6 * 4096 - 2, 4}}},
    };
    for (const Case& c : cases) {
        WriteBytes(path, Pattern(kFileSize, 1));
        Bytes expected = Pattern(kFileSize, 1);
        const std::vector<PartWrite> writes = Writes(c.pieces, expected);
        ASSERT_TRUE(WriteThroughMapping(fd, kFileSize, writes)) << c.what;
        EXPECT_TRUE(ReadBytes(path) == expected) << c.what;
    }
}

TEST_F(MappedWritesTest, APiecePastTheFilesSizeIsRefusedAndNothingWritten)
{
    Bytes expected = Pattern(kFileSize, 1);
    Bytes untouched = expected;
    const std::vector<PartWrite> writes = Writes({{20, 4}, {kFileSize - 2, 4}}, expected);
    EXPECT_FALSE(WriteThroughMapping(fd, kFileSize, writes));
    EXPECT_TRUE(ReadBytes(path) == untouched);
}

TEST_F(MappedWritesTest, AFileCutShortUnderTheMapIsReportedNotAFault)
{
    Bytes expected = Pattern(kFileSize, 1);
    const std::vector<PartWrite> writes = Writes({{8, 4}, {6 * 4096 + 3, 8}}, expected);
    ASSERT_EQ(::ftruncate(fd, 2 * 4096), 0);
    // Told the size it had: the second piece's page is gone, and touching it raises SIGBUS.
    EXPECT_FALSE(WriteThroughMapping(fd, kFileSize, writes));
    EXPECT_EQ(ReadBytes(path).size(), 2U * 4096U) << "the map never grows the file";
}

} // namespace
