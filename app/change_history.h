#pragma once

#include "store/journal_format.h"
#include "store/level.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// One change the window made, as the journal committed it, with what the menu says of it and
// the key of the entry it touched before and after (none where there was no such entry).
struct RecordedChange {
    JournalEntry entry;
    std::string description; // UTF-8: "удаление района «Центральный»"
    Level level = Level::District;
    std::optional<std::string> keyBefore;
    std::optional<std::string> keyAfter;
};

// The window's changes that can be taken back and done again, newest last. Valid only while
// the database's last change is the one this window made last: `Sequence` tells which.
class ChangeHistory {
public:
    static constexpr std::size_t kDepth = 200;

    void Record(RecordedChange change, std::uint64_t sequence);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    const RecordedChange& NextUndo() const { return undo_.back(); }
    const RecordedChange& NextRedo() const { return redo_.back(); }
    // The change taken back or done again, the database now at `sequence`.
    void Undone(std::uint64_t sequence);
    void Redone(std::uint64_t sequence);
    std::uint64_t Sequence() const { return sequence_; }
    void Clear();

private:
    std::deque<RecordedChange> undo_;
    std::deque<RecordedChange> redo_;
    std::uint64_t sequence_ = 0;
};

// "района", "жэка", "улицы", "дома": a level's name as the descriptions use it.
const char* LevelGenitive(Level level);
