// Arbitrary bytes as the four files of a database and a script of store commands (add, delete,
// replace, read an entry at a path the script picks along the chains), then check and reclaim:
// the record-level work of every command without the window, so that many inputs a second run.
// Every command must end in a result or one of the program's own errors; a database that check
// found sound stays sound after any commands; a reclaim that ran leaves no problem and no lost
// slot.

#include "fuzz/fuzz_input.h"
#include "fuzz/program_errors.h"
#include "fuzz/scratch_folder.h"
#include "store/entry_commands.h"
#include "store/level.h"
#include "store/slots.h"
#include "tools/check.h"
#include "tools/reclaim.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr std::size_t kLongestText = 40;
constexpr std::size_t kMostCommands = 32;
// Rows further down a chain than this are not picked: the first ones are where adds land.
constexpr std::size_t kFarthestRow = 16;

ScratchFolder& Folder()
{
    static ScratchFolder folder;
    return folder;
}

void CloseAll(FileSet& files)
{
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        if (file.IsOpen()) {
            file.Close();
        }
    }
}

// The row `wanted` of the chain from `head`, or the last one when the chain is shorter, with the
// key its record carries; the record's Child through `child`. Empty when the chain is empty.
template <class Record>
std::optional<Selected> RowOf(RecordFile& file, Slot head, std::size_t wanted, Slot& child)
{
    ChainWalk walk(file);
    std::optional<Selected> picked;
    Slot slot = head;
    for (std::size_t row = 0; slot != NoLink && row <= wanted; ++row) {
        walk.Step(slot);
        const Record record = ReadRecordAt<Record>(file, slot);
        picked = Selected{record.Key(), static_cast<int>(row)};
        if constexpr (std::is_same_v<Record, TBranchRecord>) {
            child = record.Child();
        }
        slot = record.Next();
    }
    return picked;
}

// A path of selections from the districts down to `level`, picked by the script along the
// chains as the lists would show them; shorter when a chain on the way is empty.
std::vector<Selected> PickPath(ScriptReader& script, FileSet& files, Level level)
{
    std::vector<Selected> path;
    files.DistrictFile.OpenForReading(TBranchRecord::kSize);
    Slot head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    for (const Level on : kLevels) {
        if (head == NoLink) {
            break;
        }
        const std::size_t wanted = script.Below(kFarthestRow);
        if (!FileOf(files, on).IsOpen()) {
            FileOf(files, on).OpenForReading(InfoOf(on).shape.size);
        }
        Slot child = NoLink;
        const std::optional<Selected> picked = WithRecordOf(on, [&]<class Record>(std::type_identity<Record>) {
            return RowOf<Record>(FileOf(files, on), head, wanted, child);
        });
        if (!picked) {
            break;
        }
        path.push_back(*picked);
        if (on == level) {
            break;
        }
        head = child;
    }
    CloseAll(files);
    return path;
}

std::vector<std::string> FieldsFrom(ScriptReader& script, Level level)
{
    std::vector<std::string> fields(static_cast<std::size_t>(InfoOf(level).fieldCount));
    for (std::string& field : fields) {
        field = script.Text(kLongestText);
    }
    return fields;
}

void RunCommandFrom(ScriptReader& script, FileSet& files)
{
    const std::uint8_t code = script.Byte();
    const Level level = LevelAt(code % kLevelCount);
    const std::size_t depth = IndexOf(level) + 1;
    std::vector<Selected> path;
    if (!RunCommand([&] { path = PickPath(script, files, level); })) {
        CloseAll(files);
        return;
    }
    const std::vector<std::string> fields = FieldsFrom(script, level);
    switch (code / kLevelCount % 4) {
    case 0:
        if (path.size() >= depth - 1) {
            path.resize(depth - 1);
            RunCommand([&] { AddEntry(files, level, path, fields); });
        }
        break;
    case 1:
        if (path.size() == depth) {
            RunCommand([&] { DeleteEntry(files, level, path); });
        }
        break;
    case 2:
        if (path.size() == depth) {
            RunCommand([&] { ReplaceEntry(files, level, path, fields); });
        }
        break;
    default:
        if (path.size() == depth) {
            RunCommand([&] { SelectedEntryFields(files, level, path); });
        }
        break;
    }
    CloseAll(files);
}

bool Sound(const CheckReport& report) { return report.problems.empty(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder& folder = Folder();
    folder.Empty();
    const auto parts = SplitInput({data, size}, 5);
    const std::string database = folder.File("town.db");
    const FileNames names = DeriveFileNames(database);
    for (const Level level : kLevels) {
        const auto bytes = parts[IndexOf(level)];
        WriteWholeFile(NameOf(names, level), bytes.data(), bytes.size());
    }
    CheckReport before;
    const bool checked = RunCommand([&] { before = CheckDatabase(database); });
    FileSet files;
    files.AssignNames(names);
    ScriptReader script(parts[4]);
    for (std::size_t command = 0; command < kMostCommands && !script.AtEnd(); ++command) {
        RunCommandFrom(script, files);
    }
    // The reclaim's own check, of the database as the commands left it, is the one that tells.
    ReclaimOutcome reclaimed;
    if (!RunCommand([&] { reclaimed = ReclaimLostSlots(database); })) {
        return 0;
    }
    if (checked && Sound(before) && !Sound(reclaimed.check)) {
        // Commands on a sound database keep it sound.
        std::abort();
    }
    CheckReport after;
    if (reclaimed.done && RunCommand([&] { after = CheckDatabase(database); }) &&
        (!after.problems.empty() || after.Lost() != 0)) {
        // A reclaim that ran leaves a database with no problem and no lost slot.
        std::abort();
    }
    return 0;
}
