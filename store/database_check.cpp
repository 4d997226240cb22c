/*
 * Follows the links of the database's files from the district root and from each file's header,
 * and gathers damage into a report instead of stopping at the first fault. One mark per slot,
 * shared by all walks, says which chain already holds a record, so a loop or a join ends the walk
 * that meets it. Record counts are taken first, because links are judged against them; live chains
 * are walked next, then free chains, and slots left unmarked are listed as lost. Nothing is
 * written to the files.
 */
#include "store/database_check.h"

#include "store/chain.h"
#include "store/counted.h"
#include "store/level.h"
#include "store/quoted_text.h"
#include "store/slot_pages.h"
#include "store/slots.h"

#include <cstdint>
#include <type_traits>

namespace {

// Where a link is kept: the record holding it and which of its fields.
struct LinkHolder {
    Level level;
    Slot slot;
    const char* field;
};

// A file that holds more unused records than this is not one a crash left behind: listing
// them all would take memory in proportion to the size the file claims.
constexpr std::size_t kMostLostListed = std::size_t{1} << 20;

class Checker {
public:
    Checker(FileSet& files, const CheckProgress& progress) : files_(files), progress_(progress) {}

    // Good for one call only: marks and tallies add up as it goes, and the report is moved out at
    // the end.
    CheckReport Run()
    {
        for (const Level level : kLevels) {
            MeasureFile(level);
        }
        const TBranchRecord root = ReadRecordAt<TBranchRecord>(files_.DistrictFile, kRootSlot);
        ReportForeignFile(ReadRecordAt<TBranchRecord>(files_.DistrictFile, kHeaderSlot).Next(), root.Next());
        // Live chains go before free ones, so a record on both is tallied as live and reported
        // through the free chain's link.
        WalkLive<TBranchRecord>(Level::District, root.Next(), LinkHolder{Level::District, kRootSlot, "Next"});
        for (const Level level : kLevels) {
            WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) { WalkFree<Record>(level); });
        }
        for (const Level level : kLevels) {
            CollectLost(level);
        }
        ReportEveryRecordLost();
        return std::move(report_);
    }

private:
    void Report(Level level, Slot slot, std::string what)
    {
        report_.problems.push_back(Problem{FileOf(files_, level).Path(), slot, std::move(what)});
    }

    static Slot ReservedOf(Level level) { return InfoOf(level).shape.reservedRecords; }

    void MeasureFile(Level level)
    {
        const RecordFile& file = FileOf(files_, level);
        const Slot count = file.Count();
        CountOf(level) = count;
        // Bytes after the last whole record: with records of 100 bytes, a 250-byte file leaves 50.
        // They are reported at slot `count`, where the next record would begin.
        const auto tail = file.ByteSize() % static_cast<std::uint64_t>(InfoOf(level).shape.size);
        if (tail != 0) {
            Report(level, count,
                   "partial record of " + Counted(static_cast<long>(tail), "byte", "bytes") + " at the end of the file");
        }
        if (count < ReservedOf(level)) {
            Report(level, count,
                   "reserved record missing: the file holds " + Counted(count, "whole record", "whole records"));
        }
    }

    void Tick()
    {
        // One call per 16384 records entered, free ones included. The total leaves out reserved
        // records but counts lost ones, which are never entered, so the walks may end below it.
        constexpr long kProgressEvery = 1L << 14;
        if (++entered_ % kProgressEvery == 0 && progress_) {
            long total = 0;
            for (const Level level : kLevels) {
                total += CountOf(level) - ReservedOf(level);
            }
            progress_(entered_, total);
        }
    }

    Slot& CountOf(Level level) { return counts_[IndexOf(level)]; }
    SlotPages<std::int32_t>& MarksOf(Level level) { return marks_[IndexOf(level)]; }
    LevelTally& TallyOf(Level level) { return report_.levels[IndexOf(level)]; }

    // Marks `slot` as on chain `chain` when the link from `holder` may be followed. Live chains
    // have positive numbers, free chains negative ones, 0 is on no chain yet.
    bool Enter(Level level, Slot slot, const LinkHolder& holder, int chain)
    {
        // The mark is read only for a slot in range. An unmarked slot is claimed before its record
        // is read, so a later link back to it is caught.
        const Slot count = CountOf(level);
        const bool usable = slot >= ReservedOf(level) && slot < count;
        if (usable && MarksOf(level).Get(slot) == 0) {
            MarksOf(level).Set(slot, chain);
            Tick();
            return true;
        }
        const std::string link = std::string(holder.field) + " " + std::to_string(slot);
        const std::string where = level == holder.level ? "" : " of \"" + FileOf(files_, level).Path() + "\"";
        if (slot < 0) {
            Report(holder.level, holder.slot, link + " is a negative link");
            return false;
        }
        if (slot < ReservedOf(level)) {
            Report(holder.level, holder.slot, link + " points at reserved record " + std::to_string(slot) + where);
            return false;
        }
        if (slot >= count) {
            Report(holder.level, holder.slot,
                   link + " points past the end" + where + " (" + Counted(count, "whole record", "whole records") +
                       ")");
            return false;
        }
        // The slot is in range and marked here, the other cases having returned. Chain 7 meeting
        // mark 7 is a loop, meeting mark 5 a join with another chain; a free walk numbered -2 that
        // meets mark 5 has run into a live chain.
        const std::int32_t mark = MarksOf(level).Get(slot);
        if (mark == chain) {
            Report(holder.level, holder.slot, link + " leads back to a record of the same chain: the chain loops");
        } else {
            Report(holder.level, holder.slot,
                   link + " leads to a record" + where + " that is already on " +
                       (mark < 0 ? "the free chain" : (chain < 0 ? "a live chain" : "another chain")));
        }
        // False ends the caller's walk at this link; records beyond it that no other chain reaches
        // turn up in CollectLost.
        return false;
    }

    // Goes along siblings in a loop and into children by recursion, so the depth follows the
    // number of levels and not the length of a chain.
    template <class Record>
    void WalkLive(Level level, Slot head, LinkHolder holder)
    {
        // Counted up before use, so the first chain is 1 and 0 keeps meaning unmarked. Child
        // chains take numbers of their own while this one stays in `chain`.
        const int chain = ++liveChains_;
        std::string previousKey;
        bool first = true;
        for (Slot slot = head; slot != NoLink && Enter(level, slot, holder, chain);) {
            const Record record = ReadRecordAt<Record>(FileOf(files_, level), slot);
            ++TallyOf(level).live;
            const std::string key = record.Key();
            // Equal keys pass, as an insertion puts a record ahead of its equals. After a key out
            // of order the walk goes on and compares the next key with that one.
            if (!first && CompareKeys(previousKey, key) > 0) {
                Report(level, slot, "key " + QuotedName(key) + " follows " + QuotedName(previousKey) +
                                        ": the chain is not in ascending order");
            }
            first = false;
            if constexpr (std::is_same_v<Record, TBranchRecord>) {
                const Slot child = record.Child();
                const LinkHolder childHolder{level, slot, "Child"};
                if (child != NoLink) {
                    const Level below = ChildLevel(level);
                    WithRecordOf(below, [&]<class Child>(std::type_identity<Child>) {
                        WalkLive<Child>(below, child, childHolder);
                    });
                }
            }
            previousKey = key;
            // The next link belongs to this record, so a fault in it is reported here and not at
            // the record that led to the chain.
            holder = LinkHolder{level, slot, "Next"};
            slot = record.Next();
        }
    }

    template <class Record>
    void WalkFree(Level level)
    {
        if (CountOf(level) < 1) {
            return;
        }
        // Index 0 gives -1: the added 1 keeps the number off 0, which would leave the records
        // looking unmarked and a loop unseen.
        const int chain = -static_cast<int>(IndexOf(level) + 1);
        RecordFile& file = FileOf(files_, level);
        LinkHolder holder{level, kHeaderSlot, "Next"};
        for (Slot slot = ReadRecordAt<Record>(file, kHeaderSlot).Next();
             slot != NoLink && Enter(level, slot, holder, chain);) {
            ++TallyOf(level).free;
            holder = LinkHolder{level, slot, "Next"};
            slot = ReadRecordAt<Record>(file, slot).Next();
        }
    }

    void CollectLost(Level level)
    {
        const auto& marks = MarksOf(level);
        std::vector<Slot>& lost = TallyOf(level).lost;
        for (Slot slot = ReservedOf(level); slot < CountOf(level); ++slot) {
            if (marks.Get(slot) != 0) {
                continue;
            }
            // Reached at the first lost record after 1048576 have been listed; it becomes a
            // problem entry, and the level's list stays at that length.
            if (lost.size() == kMostLostListed) {
                Report(level, slot, "more than " + std::to_string(kMostLostListed) +
                                        " records are on no chain; the rest from here on are not listed");
                return;
            }
            lost.push_back(slot);
        }
    }

    // A file that is not a database at all (an export, a text, another program's file) gets one
    // line that says so first, before the problems its bytes make when read as records: neither
    // of the two links every district file begins with, the free chain's and the districts',
    // leads to a record or ends.
    void ReportForeignFile(Slot freeHead, Slot firstDistrict)
    {
        const auto leads = [&](Slot slot) {
            return slot == NoLink || (slot >= kDistrictReservedRecords && slot < CountOf(Level::District));
        };
        // One link that leads to a record or ends is enough to take the file as a district file; a
        // fault in the other is left to the walks.
        if (!leads(freeHead) && !leads(firstDistrict)) {
            Report(Level::District, kHeaderSlot,
                   "this is not the district file of a database: its header and root records hold no links of one "
                   "(an export or another file?); give the district file of a set, such as town.db");
        }
    }

    // Records on no chain at all, with nothing reachable from the root: not a database emptied
    // by its user but one whose making stopped part-way or whose root was overwritten.
    void ReportEveryRecordLost()
    {
        long live = 0;
        for (const LevelTally& level : report_.levels) {
            live += level.live;
        }
        if (live == 0 && report_.Lost() > 0) {
            Report(Level::District, kRootSlot,
                   "no entry is reachable from the root, yet " + Counted(report_.Lost(), "record is", "records are") +
                       " on no chain: the database was not made to the end or its root was "
                       "overwritten; every record is lost");
        }
    }

    FileSet& files_;
    std::array<Slot, kLevelCount> counts_{};
    // One set per file, as the same slot number occurs in several files.
    std::array<SlotPages<std::int32_t>, kLevelCount> marks_;
    int liveChains_ = 0;
    CheckReport report_;
    const CheckProgress& progress_;
    long entered_ = 0;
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

// Counts listed records only, so each level adds at most 1048576.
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
    for (const Level level : kLevels) {
        line += std::string(InfoOf(level).plural) + "=" + std::to_string(levels[IndexOf(level)].live) + " ";
    }
    return line + "free=" + std::to_string(Free()) + " lost=" + std::to_string(Lost()) +
           " problems=" + std::to_string(problems.size());
}

// The files are taken as already open. The checker lasts for this call only, so its reference to
// `progress` stays valid.
CheckReport CheckFiles(FileSet& files, const CheckProgress& progress) { return Checker(files, progress).Run(); }
