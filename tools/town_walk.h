#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "store/records.h"

// Receives the entries of a database in walk order: each district, then its offices, each
// office then its streets, each street then its houses, every chain in chain order.
class TownVisitor {
public:
    virtual ~TownVisitor() = default;
    // A district, office or street; `hasChildren` tells whether entries of the next level follow.
    virtual void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren) = 0;
    virtual void LeaveBranch(Level level) = 0;
    virtual void House(const THouseRecord& record) = 0;
};

// Walks the whole hierarchy of an open database. A loop or a link out of its file stops the
// walk with the store's error.
void WalkTown(FileSet& files, TownVisitor& visitor);
