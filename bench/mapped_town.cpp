/*
 * Gathers the texts of houses straight from the four record files, which stay mapped read-only for
 * as long as the MappedTown lives. Search nests four chain walks, districts, offices, streets and
 * houses, and each inner walk starts from the child link of the record above it. Walk follows one
 * chain, asking MappedFile::At for the record of a slot and LinkAt for the next slot. Texts are
 * views into the maps until TextStore copies them, so a view must not outlive its map. Failures to
 * open or map, and broken chains, end in a std::runtime_error.
 */
#include "bench/mapped_town.h"

#include "store/records.h"
#include "store/slots.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

std::int32_t LinkAt(const std::uint8_t* record, int offset)
{
    // Copied bytewise because a link inside a packed record need not lie on a four-byte boundary,
    // where reading it through a cast pointer would be undefined.
    std::uint32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return static_cast<std::int32_t>(value);
}

// A counted text in place: the length byte, cut to the capacity, then the bytes.
std::string_view TextAt(const std::uint8_t* record, int offset, int capacity)
{
    // The cut keeps a damaged length byte from reaching into the next field: with a capacity of
    // 20, a byte of 200 still gives 20 bytes.
    const std::size_t length = std::min<std::size_t>(record[offset], static_cast<std::size_t>(capacity));
    return {reinterpret_cast<const char*>(record + offset + 1), length};
}

// Calls visit(record) along the chain from `head`, the links at `nextOffset`; a chain longer
// than its file is damaged.
template <class Visit>
void Walk(const MappedFile& file, int nextOffset, std::int32_t head, Visit&& visit)
{
    // Counting the steps makes a chain that loops back on itself end in the exception instead of
    // running forever. A head of NoLink visits nothing.
    std::int32_t steps = 0;
    for (std::int32_t slot = head; slot != NoLink; ++steps) {
        const std::uint8_t* record = file.At(slot);
        if (record == nullptr || steps > file.Count()) {
            throw std::runtime_error("damaged chain in a mapped file");
        }
        visit(record);
        slot = LinkAt(record, nextOffset);
    }
}

std::string_view Name(const std::uint8_t* branch)
{
    return TextAt(branch, TBranchRecord::kNameOffset, TBranchRecord::kNameCapacity);
}
std::string_view Info(const std::uint8_t* branch)
{
    return TextAt(branch, TBranchRecord::kInfoOffset, TBranchRecord::kInfoCapacity);
}
std::string_view HouseField(const std::uint8_t* house, int field)
{
    // The fields lie one after another from the start of the record, each a length byte and its
    // capacity, so field 2 starts after two such blocks.
    return TextAt(house, field * (THouseRecord::kFieldCapacity + 1), THouseRecord::kFieldCapacity);
}

} // namespace

MappedFile::MappedFile(const std::string& path, int recordSize) : recordSize_(static_cast<std::size_t>(recordSize))
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        throw std::runtime_error("cannot open " + path);
    }
    length_ = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file stays unmapped with a count of 0, and At
    // then gives nullptr for every slot.
    if (length_ > 0) {
        void* mapped = ::mmap(nullptr, length_, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED) {
            ::close(fd);
            throw std::runtime_error("cannot map " + path);
        }
        // The mapping holds the file by itself, so the descriptor can be closed at once.
        bytes_ = static_cast<const std::uint8_t*>(mapped);
    }
    ::close(fd);
    // Integer division leaves an incomplete record at the end of the file out of the count.
    count_ = static_cast<std::int32_t>(length_ / recordSize_);
}

MappedFile::~MappedFile()
{
    if (bytes_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(bytes_), length_);
    }
}

const std::uint8_t* MappedFile::At(std::int32_t slot) const
{
    if (slot < 0 || slot >= count_) {
        return nullptr;
    }
    // The slot is widened before the multiplication, so that the offset of a far record is not
    // computed in 32 bits.
    return bytes_ + static_cast<std::size_t>(slot) * recordSize_;
}

MappedTown::MappedTown(const FileNames& names)
    : district_(names.district(), TBranchRecord::kSize), office_(names.office(), TBranchRecord::kSize),
      street_(names.street(), TBranchRecord::kSize), house_(names.house(), THouseRecord::kSize)
{
}

long MappedTown::Search(const std::string& number, TextStore& cells) const
{
    // The root record is not a district itself: its next link is the head of the district chain.
    const std::uint8_t* root = district_.At(kRootSlot);
    if (root == nullptr) {
        throw std::runtime_error("no root record");
    }
    long rows = 0;
    const auto child = [](const std::uint8_t* branch) { return LinkAt(branch, TBranchRecord::kChildOffset); };
    constexpr int kBranchNext = TBranchRecord::kNextOffset;
    Walk(district_, kBranchNext, LinkAt(root, kBranchNext), [&](const std::uint8_t* district) {
        Walk(office_, kBranchNext, child(district), [&](const std::uint8_t* office) {
            Walk(street_, kBranchNext, child(office), [&](const std::uint8_t* street) {
                Walk(house_, THouseRecord::kNextOffset, child(street), [&](const std::uint8_t* house) {
                    // The comparison is exact, byte for byte, with no trimming or change of case.
                    if (!number.empty() && HouseField(house, THouseRecord::Number) != number) {
                        return;
                    }
                    ++rows;
                    // The texts of the three branches are appended again for each matching house,
                    // so every row is complete by itself.
                    for (const std::string_view text : {Name(district), Info(district), Name(office), Info(office),
                                                        Name(street), Info(street)}) {
                        cells.Append(text);
                    }
                    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
                        cells.Append(HouseField(house, field));
                    }
                });
            });
        });
    });
    return rows;
}
