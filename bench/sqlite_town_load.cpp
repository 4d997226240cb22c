#include "bench/sqlite_town.h"

#include "store/hierarchy_walk.h"

#include <array>
#include <cstdio>

namespace {

// Inserts every entry under the id of its parent, the one entered last a level up.
class Loader : public HierarchyVisitor {
public:
    explicit Loader(SqliteTown& sqlite) : sqlite_(sqlite) {}

    void EnterBranch(Level level, const TBranchRecord& record, bool) override
    {
        ids_[IndexOf(level)] = Insert(level, record.ValueFields());
    }
    void House(const THouseRecord& record) override { Insert(Level::House, record.ValueFields()); }

private:
    std::int64_t Insert(Level level, const std::vector<std::string>& fields)
    {
        return sqlite_.Insert(level, level == Level::District ? 0 : ids_[IndexOf(ParentLevel(level))], fields);
    }

    SqliteTown& sqlite_;
    std::array<std::int64_t, kLevelCount> ids_{};
};

} // namespace

// Copies the town chain by chain in chain order, so that ids follow the store's order, then
// makes the indexes.
void SqliteTown::Load(const FileNames& names)
{
    std::fprintf(stderr, "Loading the town into SQLite ...\n");
    FileSet files;
    files.AssignNames(names);
    OpenLevelFiles(files);
    Execute("BEGIN");
    Loader loader(*this);
    WalkHouses(files, {}, HouseCriteria{}, loader);
    Execute("COMMIT");
    Execute("CREATE INDEX office_district ON office(district_id)");
    Execute("CREATE INDEX street_office ON street(office_id)");
    Execute("CREATE INDEX house_street ON house(street_id)");
    Execute("CREATE INDEX house_number ON house(number)");
    Execute("ANALYZE");
}
