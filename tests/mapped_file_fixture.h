#pragma once

// A small house file, read through the real file system with or without a memory map, and
// what of it this process has mapped.

#include "store/chain.h"
#include "store/file_system.h"
#include "store/io_error.h"
#include "store/posix_file_system.h"
#include "store/record_file.h"
#include "store/records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kHouses = 40;
inline constexpr std::size_t kRecord = THouseRecord::kSize;

// Maps at the first read, and never.
inline constexpr int kMapAtOnce = 0;
inline constexpr int kNeverMap = PosixFileSystem::kNeverMap;

// A house file: the header, then houses "1".."kHouses" in slots 1.. linked in slot order.
// `mark` starts every number, so two such files differ in every record.
Bytes HouseFile(const std::string& mark = "");

// The bytes of `path` that this process has mapped, from its own map listing; a removed file
// is listed as its path followed by " (deleted)".
std::size_t MappedBytesOf(const std::string& path);

Bytes ReadFully(FileHandle& file, std::uint64_t offset, std::size_t count);

// Links the house at `slot` of a house file's bytes to `next`.
void SetNextOf(Bytes& bytes, Slot slot, Slot next);

// What use(file) returns for the house file at `path`, opened through a file system of its own
// that maps after `readsBeforeMapping` reads, and closed again.
template <class Use>
auto WithHouseFile(const std::string& path, int readsBeforeMapping, Use&& use)
{
    PosixFileSystem system(readsBeforeMapping);
    RecordFile file(system);
    file.Name(path);
    file.Open(THouseRecord::kSize);
    auto result = use(file);
    file.Close();
    return result;
}

std::vector<std::string> NumbersUpTo(int last, const std::string& mark = "");

// What a walk of the house chain met, and the file error that ended it, if any.
struct WalkOutcome {
    std::vector<std::string> numbers;
    std::optional<int> error;
    bool mapped = false;
};

// Which reads a walk makes: every record whole, or first only the key and the links of each.
enum class WalkReads { Whole, KeysFirst };

// Walks the chain from slot 1 through `system`; `during(slot)` runs after each house is met.
template <class During>
WalkOutcome WalkHouses(PosixFileSystem& system, const std::string& path, During&& during,
                       WalkReads reads = WalkReads::Whole)
{
    RecordFile file(system);
    file.Name(path);
    file.Open(THouseRecord::kSize);
    WalkOutcome outcome;
    const auto visit = [&](Slot slot, const THouseRecord& house) {
        outcome.numbers.push_back(house.Get(THouseRecord::Number));
        outcome.mapped = outcome.mapped || MappedBytesOf(path) > 0;
        during(slot);
    };
    try {
        if (reads == WalkReads::Whole) {
            WalkChain<THouseRecord>(file, 1, visit);
        } else {
            VisitedSlots visited;
            WalkChainWhere<THouseRecord>(file, 1, [](const std::string&) { return true; }, visit, visited);
        }
    } catch (const IoError& error) {
        outcome.error = error.code();
    }
    file.Close();
    return outcome;
}

// The same through a file system of its own that maps after `readsBeforeMapping` reads.
template <class During>
WalkOutcome WalkHouses(const std::string& path, int readsBeforeMapping, During&& during,
                       WalkReads reads = WalkReads::Whole)
{
    PosixFileSystem system(readsBeforeMapping);
    return WalkHouses(system, path, std::forward<During>(during), reads);
}
