#include "tools/check.h"

#include "store/chain.h"
#include "store/cp1251.h"
#include "tools/database_files.h"
#include "store/slots.h"

#include <cstdint>
#include <type_traits>

namespace {

// Where a link is kept: the record holding it and which of its fields.
struct LinkHolder {
    int level;
    Slot slot;
    const char* field;
};

std::string Quoted(const std::string& key) { return "\"" + cp1251::ToUtf8(key) + "\""; }

class Checker {
public:
    explicit Checker(FileSet& files) : files_(files), levelFiles_(LevelFiles(files)) {}

    CheckReport Run()
    {
        for (int level = 0; level < kLevelCount; ++level) {
            MeasureFile(level);
        }
        const TBranchRecord root = ReadRecordAt<TBranchRecord>(files_.DistrictFile, kRootSlot);
        WalkLive<TBranchRecord>(DistrictLevel, root.Next(), LinkHolder{DistrictLevel, kRootSlot, "Next"});
        WalkFree<TBranchRecord>(DistrictLevel);
        WalkFree<TBranchRecord>(OfficeLevel);
        WalkFree<TBranchRecord>(StreetLevel);
        WalkFree<THouseRecord>(HouseLevel);
        for (int level = 0; level < kLevelCount; ++level) {
            CollectLost(level);
        }
        return std::move(report_);
    }

private:
    void Report(int level, Slot slot, std::string what)
    {
        report_.problems.push_back(Problem{levelFiles_[level].file.Path(), slot, std::move(what)});
    }

    void MeasureFile(int level)
    {
        const LevelFile& levelFile = levelFiles_[level];
        counts_[level] = levelFile.file.Count();
        marks_[level].assign(static_cast<size_t>(counts_[level]), 0);
        const auto tail = levelFile.file.ByteSize() % static_cast<std::uint64_t>(levelFile.shape.size);
        if (tail != 0) {
            Report(level, counts_[level],
                   "partial record of " + std::to_string(tail) + " bytes at the end of the file");
        }
        if (counts_[level] < levelFile.reservedRecords) {
            Report(level, counts_[level], "reserved record missing: the file holds " +
                                              std::to_string(counts_[level]) + " whole records");
        }
    }

    // Marks `slot` as on chain `chain` when the link from `holder` may be followed. Live chains
    // have positive numbers, free chains negative ones, 0 is on no chain yet.
    bool Enter(int level, Slot slot, const LinkHolder& holder, int chain)
    {
        const LevelFile& target = levelFiles_[level];
        const bool usable = slot >= target.reservedRecords && slot < counts_[level];
        if (usable && marks_[level][static_cast<size_t>(slot)] == 0) {
            marks_[level][static_cast<size_t>(slot)] = chain;
            return true;
        }
        const std::string link = std::string(holder.field) + " " + std::to_string(slot);
        const std::string where = level == holder.level ? "" : " of \"" + target.file.Path() + "\"";
        if (slot < 0) {
            Report(holder.level, holder.slot, link + " is a negative link");
            return false;
        }
        if (slot < target.reservedRecords) {
            Report(holder.level, holder.slot, link + " points at reserved record " + std::to_string(slot) + where);
            return false;
        }
        if (slot >= counts_[level]) {
            Report(holder.level, holder.slot,
                   link + " points past the end" + where + " (" + std::to_string(counts_[level]) + " whole records)");
            return false;
        }
        const std::int32_t mark = marks_[level][static_cast<size_t>(slot)];
        if (mark == chain) {
            Report(holder.level, holder.slot, link + " leads back to a record of the same chain: the chain loops");
        } else {
            Report(holder.level, holder.slot,
                   link + " leads to a record" + where + " that is already on " +
                       (mark < 0 ? "the free chain" : (chain < 0 ? "a live chain" : "another chain")));
        }
        return false;
    }

    template <class Record>
    void WalkLive(int level, Slot head, LinkHolder holder)
    {
        const int chain = ++liveChains_;
        std::string previousKey;
        bool first = true;
        for (Slot slot = head; slot != NoLink && Enter(level, slot, holder, chain);) {
            const Record record = ReadRecordAt<Record>(levelFiles_[level].file, slot);
            ++report_.levels[level].live;
            const std::string key = record.Key();
            if (!first && CompareKeys(previousKey, key) > 0) {
                Report(level, slot, "key " + Quoted(key) + " follows " + Quoted(previousKey) +
                                        ": the chain is not in ascending order");
            }
            first = false;
            if constexpr (std::is_same_v<Record, TBranchRecord>) {
                const Slot child = record.Child();
                const LinkHolder childHolder{level, slot, "Child"};
                if (child != NoLink && level + 1 == HouseLevel) {
                    WalkLive<THouseRecord>(level + 1, child, childHolder);
                } else if (child != NoLink) {
                    WalkLive<TBranchRecord>(level + 1, child, childHolder);
                }
            }
            previousKey = key;
            holder = LinkHolder{level, slot, "Next"};
            slot = record.Next();
        }
    }

    template <class Record>
    void WalkFree(int level)
    {
        if (counts_[level] < 1) {
            return;
        }
        const int chain = -(level + 1);
        RecordFile& file = levelFiles_[level].file;
        LinkHolder holder{level, kHeaderSlot, "Next"};
        for (Slot slot = ReadRecordAt<Record>(file, kHeaderSlot).Next();
             slot != NoLink && Enter(level, slot, holder, chain);) {
            ++report_.levels[level].free;
            holder = LinkHolder{level, slot, "Next"};
            slot = ReadRecordAt<Record>(file, slot).Next();
        }
    }

    void CollectLost(int level)
    {
        const auto& marks = marks_[level];
        for (Slot slot = levelFiles_[level].reservedRecords; slot < counts_[level]; ++slot) {
            if (marks[static_cast<size_t>(slot)] == 0) {
                report_.levels[level].lost.push_back(slot);
            }
        }
    }

    FileSet& files_;
    std::array<LevelFile, kLevelCount> levelFiles_;
    std::array<Slot, kLevelCount> counts_{};
    std::array<std::vector<std::int32_t>, kLevelCount> marks_;
    int liveChains_ = 0;
    CheckReport report_;
};

} // namespace

long CheckReport::Free() const
{
    long total = 0;
    for (const LevelTally& level : levels) {
        total += level.free;
    }
    return total;
}

long CheckReport::Lost() const
{
    long total = 0;
    for (const LevelTally& level : levels) {
        total += static_cast<long>(level.lost.size());
    }
    return total;
}

std::string CheckReport::Summary() const
{
    std::string line;
    for (int level = 0; level < kLevelCount; ++level) {
        line += std::string(LevelPlural(level)) + "=" + std::to_string(levels[level].live) + " ";
    }
    return line + "free=" + std::to_string(Free()) + " lost=" + std::to_string(Lost()) +
           " problems=" + std::to_string(problems.size());
}

CheckReport CheckDatabase(const std::string& path, FileSystem& system)
{
    FileSet files(system);
    OpenDatabase(path, files);
    return Checker(files).Run();
}

void WriteCheckReport(const CheckReport& report, std::ostream& out)
{
    for (const Problem& problem : report.problems) {
        out << problem.file << ": slot " << problem.slot << ": " << problem.what << '\n';
    }
    out << report.Summary() << '\n';
}
