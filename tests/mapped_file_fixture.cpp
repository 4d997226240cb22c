/*
 * Builds linked house files in memory and measures how much of a file is read or mapped. HouseFile
 * and NumbersUpTo number from 1 with the same mark, so a walk along the links can be compared with
 * the expected list. Mappings are counted from the kernel's own table.
 */
#include "tests/mapped_file_fixture.h"

#include "tests/store_fixture.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <sstream>

Bytes HouseFile(const std::string& mark)
{
    Bytes bytes(kRecord * (kHouses + 1));
    for (Slot slot = 0; slot <= kHouses; ++slot) {
        THouseRecord record = slot == 0 ? THouseRecord::Blank() : MakeHouse(mark + std::to_string(slot), "brick");
        // Slot 0 stays outside the chain, which starts at slot 1 and ends with NoLink at kHouses.
        record.SetNext(slot == 0 || slot == kHouses ? NoLink : slot + 1);
        std::copy(record.bytes.begin(), record.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(kRecord) * slot);
    }
    return bytes;
}

// The slot's whole record must lie within `bytes`.
void SetNextOf(Bytes& bytes, Slot slot, Slot next)
{
    THouseRecord house;
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(kRecord) * slot;
    std::copy(at, at + static_cast<std::ptrdiff_t>(kRecord), house.bytes.begin());
    house.SetNext(next);
    std::copy(house.bytes.begin(), house.bytes.end(), at);
}

std::size_t MappedBytesOf(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::size_t total = 0;
    for (std::string line; std::getline(maps, line);) {
        // A removed file's lines end in " (deleted)", so they count only when the caller appends
        // that to the path.
        if (line.size() > path.size() && line.ends_with(" " + path)) {
            std::istringstream fields(line);
            std::uintptr_t begin = 0;
            std::uintptr_t end = 0;
            char dash = 0;
            fields >> std::hex >> begin >> dash >> end;
            // The end is exclusive: 1000-3000 in hex adds 8192 bytes.
            total += end - begin;
        }
    }
    return total;
}

Bytes ReadFully(FileHandle& file, std::uint64_t offset, std::size_t count)
{
    Bytes bytes(count);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = file.ReadAt(offset + done, std::span(bytes).subspan(done));
        if (got == 0) {
            // Zero bytes read ends the loop, and the result shrinks to what arrived.
            bytes.resize(done);
            break;
        }
        done += got;
    }
    return bytes;
}

std::vector<std::string> NumbersUpTo(int last, const std::string& mark)
{
    std::vector<std::string> numbers;
    for (int number = 1; number <= last; ++number) {
        numbers.push_back(mark + std::to_string(number));
    }
    return numbers;
}
