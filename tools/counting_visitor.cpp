/*
 * Wraps another visitor, counting each branch and house before handing it on, and works out the
 * total that progress is measured against.
 */
#include "tools/counting_visitor.h"

CountingVisitor::CountingVisitor(TownVisitor& inner, long total, const ProgressReport& progress)
    : inner_(inner), total_(total), progress_(progress)
{
}

void CountingVisitor::Count(Level level)
{
    // Reports come at multiples of 16384 entries: a walk of 40000 reports twice, at 16384 and
    // 32768.
    constexpr long kProgressEvery = 1L << 14;
    ++counts_[IndexOf(level)];
    if (++visited_ % kProgressEvery == 0 && progress_) {
        progress_(visited_, total_);
    }
}

void CountingVisitor::EnterBranch(Level level, const TBranchRecord& record, bool hasChildren)
{
    Count(level);
    inner_.EnterBranch(level, record, hasChildren);
}

void CountingVisitor::LeaveBranch(Level level) { inner_.LeaveBranch(level); }

void CountingVisitor::House(const THouseRecord& record)
{
    Count(Level::House);
    inner_.House(record);
}

long RecordsIn(const FileSet& files)
{
    long total = 0;
    for (const Level level : kLevels) {
        total += FileOf(files, level).Count() - InfoOf(level).shape.reservedRecords;
    }
    return total;
}
