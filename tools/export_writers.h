#pragma once

#include "tools/town_walk.h"

#include <array>
#include <ostream>
#include <string>

// One csv row per leaf of the hierarchy (a house, or a district, office or street without
// children), in walk order, texts in UTF-8. Writes the header on construction.
class CsvExportWriter : public TownVisitor {
public:
    explicit CsvExportWriter(std::ostream& out);
    void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren) override;
    void LeaveBranch(Level level) override;
    void House(const THouseRecord& record) override;

private:
    void WriteRow(Level level, const THouseRecord* house);

    std::ostream& out_;
    std::array<std::string, kLevelCount - 1> names_;
    std::array<std::string, kLevelCount - 1> infos_;
    std::string row_;
};

// The nested json form: {"districts":[{"name":…,"info":…,"offices":[…]}]}, arrays in chain
// order, texts in UTF-8. Finish() closes the document.
class JsonExportWriter : public TownVisitor {
public:
    explicit JsonExportWriter(std::ostream& out);
    void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren) override;
    void LeaveBranch(Level level) override;
    void House(const THouseRecord& record) override;
    void Finish();

private:
    void BeginItem(Level level);

    std::ostream& out_;
    std::array<bool, kLevelCount> firstItem_{true, true, true, true};
    std::string text_;
};
