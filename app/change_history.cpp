/*
 * Keeps undoable and redoable changes in two deques, newest at the back. Undoing or redoing moves
 * one change across, and recording a new one empties the redo side.
 */
#include "app/change_history.h"

#include <array>
#include <utility>

void ChangeHistory::Record(RecordedChange change, std::uint64_t sequence)
{
    undo_.push_back(std::move(change));
    if (undo_.size() > kDepth) {
        undo_.pop_front();
    }
    redo_.clear();
    sequence_ = sequence;
}

void ChangeHistory::Undone(std::uint64_t sequence)
{
    // The caller must have checked CanUndo, because back() on an empty deque is undefined
    // behaviour.
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    sequence_ = sequence;
}

void ChangeHistory::Redone(std::uint64_t sequence)
{
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    sequence_ = sequence;
}

void ChangeHistory::Clear()
{
    undo_.clear();
    redo_.clear();
}

const char* LevelGenitive(Level level)
{
    static constexpr std::array<const char*, kLevelCount> kGenitives{"района", "жэка", "улицы", "дома"};
    return kGenitives[IndexOf(level)];
}
