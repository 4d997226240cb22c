#pragma once

#include "store/file_set.h"
#include "store/house_numbers.h"
#include "store/level.h"
#include "store/records.h"
#include "store/selection.h"
#include "store/text_match.h"

#include <array>
#include <span>
#include <string>

// Receives the entries of a walk down the hierarchy in walk order: each district, then its
// offices, each office then its streets, each street then its houses, every chain in chain
// order. A branch record stays valid until its LeaveBranch, so a reader may keep a pointer to
// it for the entries below.
class HierarchyVisitor {
public:
    virtual ~HierarchyVisitor() = default;
    // A district, office or street; `hasChildren` tells whether entries of the next level follow.
    virtual void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren);
    virtual void LeaveBranch(Level level);
    virtual void House(const THouseRecord& record);
};

// Which entries a walk goes into: at each level the key an entry must carry (names of
// districts, offices and streets, the house number), met as `match` says; an empty key is met
// by every entry.
struct HouseCriteria {
    std::array<std::string, kLevelCount> keys;
    TextMatch match = TextMatch::Whole;
};

// Opens the four files of the set for reading, each with its level's record size.
void OpenLevelFiles(FileSet& files);

// Walks the entries under `scope` (the selected district, office and street, as many as given;
// none for the whole town) that meet `criteria`, the scope's own entries included, down to
// the houses. The files must be open and the caller holds the database's lock. Every record is
// met at most once: a loop or chains joined in a damaged file stop the walk with the store's
// error, and a selected name its row does not carry with SelectionMismatch. Of an entry a key
// turns away only its key and links are read. The house chains of one street chain are walked
// side by side before any of their houses is given; a walk that stops gives first what a walk
// of one chain after the other would have given before it stopped.
//
// With `remembered`, a walk of a database whose houses it holds takes each street's houses
// from there instead of walking its chain (and reads whole only the houses it gives), and
// walks and remembers anew the street chains of streets it does not hold as the files do; a
// walk of every street (no scope, no key above the houses) of a database it does not hold
// that ends without error leaves there the houses it met, unless `recordAnew` is false (the
// houses are being walked for it elsewhere).
void WalkHouses(FileSet& files, std::span<const Selected> scope, const HouseCriteria& criteria,
                HierarchyVisitor& visitor, HouseNumbers* remembered = nullptr, bool recordAnew = true);

// The children of a selection in chain order: the districts when `selected` is empty, else the
// entries of the level below the last selected one (at most a street). Branches are given as
// an EnterBranch and its LeaveBranch, nothing below them; houses as House. The files must be
// open.
void WalkChildren(FileSet& files, std::span<const Selected> selected, HierarchyVisitor& visitor);
