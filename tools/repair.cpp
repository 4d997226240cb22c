/*
 * Rebuilds a damaged database as a new one from the records its links still reach. Salvage starts
 * at the root record and follows the chains depth first, children before the next sibling, copying
 * records into a Town in memory. Each link passes through Follow, which turns down a bad one and
 * notes it in the outcome, so damage costs only what lies behind that link. The damaged files are
 * opened read-only, and the town is written to the new set once the whole walk is over.
 */
#include "tools/repair.h"

#include "store/chain.h"
#include "store/file_set.h"
#include "store/set_making.h"
#include "store/slot_pages.h"
#include "store/slots.h"
#include "tools/database_files.h"
#include "tools/town.h"
#include "tools/town_store.h"

#include <array>
#include <string>
#include <type_traits>

namespace {

class Salvage {
public:
    explicit Salvage(FileSet& files) : files_(files)
    {
        for (const Level level : kLevels) {
            // Taken once before the walk, as the upper bound for links into each file.
            counts_[IndexOf(level)] = FileOf(files, level).Count();
        }
    }

    Town Run(RepairOutcome& outcome)
    {
        Town town;
        // The root record holds no district itself; its Next is the head of the district chain.
        const TBranchRecord root = ReadRecordAt<TBranchRecord>(files_.DistrictFile, kRootSlot);
        Chain(Level::District, root.Next(), kRootSlot, "Next", town.districts, outcome);
        return town;
    }

private:
    // Whether the link `slot`, kept in `holderSlot`'s `field` one level up or in the same file,
    // may be followed; notes why not when it may not.
    bool Follow(Level level, Slot slot, Level holderLevel, Slot holderSlot, const char* field, RepairOutcome& outcome)
    {
        const std::string link = std::string(field) + " " + std::to_string(slot);
        const std::string where = " of \"" + FileOf(files_, level).Path() + "\"";
        std::string why;
        if (slot < 0) {
            why = link + " is a negative link";
        } else if (slot < InfoOf(level).shape.reservedRecords) {
            why = link + " points at reserved record " + std::to_string(slot) + where;
        } else if (slot >= counts_[IndexOf(level)]) {
            // The range tests come before Mark, so only slots that exist in the file are marked.
            why = link + " points past the end" + where;
        } else if (!met_[IndexOf(level)].Mark(slot)) {
            // Marks last for the whole run, one set per level, so each record is taken at most
            // once and the walk must end. If slot 7 has Next 7, it is salvaged once and its link
            // is then noted. Where two chains join, the one walked first keeps the shared records.
            why = link + " leads to a record" + where + " met already (a loop, or two chains joined)";
        } else {
            return true;
        }
        outcome.skipped.push_back(Problem{FileOf(files_, holderLevel).Path(), holderSlot,
                                          why + "; not followed, what lies behind it is left out"});
        return false;
    }

    template <class Entry>
    void Chain(Level level, Slot head, Slot holderSlot, const char* holderField, std::vector<Entry>& entries,
               RepairOutcome& outcome)
    {
        // The head of a chain is kept one level up, except for districts, whose head is in the
        // root record of their own file. This only decides which file a problem is reported
        // against.
        Level holderLevel = level == Level::District ? Level::District : ParentLevel(level);
        const char* field = holderField;
        // NoLink is the regular end of a chain and is tested first, so that it is not noted as a
        // problem.
        for (Slot slot = head; slot != NoLink && Follow(level, slot, holderLevel, holderSlot, field, outcome);) {
            ++outcome.salvaged[IndexOf(level)];
            // The reference stays good through the nested Chain call, which adds to entry.children
            // and not to `entries`.
            Entry& entry = entries.emplace_back();
            Slot next = NoLink;
            // Settled at compile time, because a house entry has fields where the other entries
            // have a name, info and children. It also ends the recursion, so the call depth is
            // bounded by the levels and not by the length of a chain.
            if constexpr (std::is_same_v<Entry, HouseEntry>) {
                const THouseRecord record = ReadRecordAt<THouseRecord>(FileOf(files_, level), slot);
                for (int index = 0; index < THouseRecord::kFieldCount; ++index) {
                    entry.fields[static_cast<std::size_t>(index)] = record.Get(static_cast<THouseRecord::Field>(index));
                }
                next = record.Next();
            } else {
                const TBranchRecord record = ReadRecordAt<TBranchRecord>(FileOf(files_, level), slot);
                entry.name = record.Name();
                entry.info = record.Info();
                if (record.Child() != NoLink) {
                    Chain(ChildLevel(level), record.Child(), slot, "Child", entry.children, outcome);
                }
                next = record.Next();
            }
            // From the second link on, the holder is the record just read, in the same file.
            holderLevel = level;
            holderSlot = slot;
            field = "Next";
            slot = next;
        }
    }

    FileSet& files_;
    std::array<Slot, kLevelCount> counts_{};
    std::array<VisitedSlots, kLevelCount> met_;
};

} // namespace

RepairOutcome RepairDatabase(const std::string& path, const std::string& newPath, const ProgressReport& progress,
                             FileSystem& system)
{
    RepairOutcome outcome;
    FileSet damaged(system);
    OpenDatabase(path, damaged, Access::ReadOnly);
    FileSet made(system);
    NameNewDatabase(newPath, made);
    // The salvage finishes before MakeFileSet is called, so an exception during the walk comes
    // before any of that work.
    const Town town = Salvage(damaged).Run(outcome);
    WithFileNamed(made.DistrictFile, "create", [&] {
        MakeFileSet(made, DeriveFileNames(newPath), [&](FileSet& files) { WriteTown(town, files, progress); });
    });
    return outcome;
}
