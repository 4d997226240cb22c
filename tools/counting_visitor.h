#pragma once

#include "tools/level_counts.h"
#include "tools/progress_line.h"
#include "tools/town_walk.h"

// Passes a walk on to `inner`, counting the entries of each level and reporting progress
// against `total`, the records the files hold.
class CountingVisitor : public TownVisitor {
public:
    CountingVisitor(TownVisitor& inner, long total, const ProgressReport& progress);
    void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren) override;
    void LeaveBranch(Level level) override;
    void House(const THouseRecord& record) override;

    const LevelCounts& Counts() const { return counts_; }

private:
    void Count(Level level);

    TownVisitor& inner_;
    long total_;
    const ProgressReport& progress_;
    long visited_ = 0;
    LevelCounts counts_{};
};

// The ordinary records the four files of an open database hold: the most a walk can visit.
long RecordsIn(const FileSet& files);
