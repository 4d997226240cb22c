/*
 * Writes a town through the store one record at a time and reads a database's four files back as
 * raw bytes, so that two ways of writing the same town can be compared. The order of the adds is
 * part of the reference.
 */
#include "tests/tool_town_writer.h"

#include "store/entry_commands.h"
#include "store/level.h"
#include "store/slots.h"
#include "tests/store_fixture.h"

#include <type_traits>

namespace {

template <class Entry>
void AddChain(FileSet& files, Level level, Slot parentSlot, const std::vector<Entry>& entries)
{
    std::vector<Slot> slots(entries.size(), NoLink);
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping, and an
    // empty chain adds nothing.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if constexpr (std::is_same_v<Entry, HouseEntry>) {
            const auto& f = entries[i].fields;
            slots[i] = AddRecordUnder(files, level, parentSlot, MakeHouse(f[0], f[1], f[2], f[3], f[4]));
        } else {
            slots[i] = AddRecordUnder(files, level, parentSlot, MakeBranch(entries[i].name, entries[i].info));
        }
    }
    // Houses have no level below, so the recursion must end at compile time. The other entries
    // need slots[i] as the parent of their children.
    if constexpr (!std::is_same_v<Entry, HouseEntry>) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            AddChain(files, ChildLevel(level), slots[i], entries[i].children);
        }
    }
}

} // namespace

void AddTownOneByOne(const Town& town, FileSet& files)
{
    CreateEmptyFileSet(files);
    AddChain(files, Level::District, NoLink, town.districts);
}

std::vector<std::vector<std::uint8_t>> DatabaseBytes(const std::string& path)
{
    const FileNames names = DeriveFileNames(path);
    return {ReadBytes(names.district()), ReadBytes(names.office()), ReadBytes(names.street()), ReadBytes(names.house())};
}
