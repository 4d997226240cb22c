// A walk that reads whole only the records whose key it wants must meet the same records, in
// the same order, with the same bytes, and end with the same error as a walk that reads every
// record whole, on sound and damaged files alike, read through a map or not.

#include "tests/mapped_file_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <unistd.h>

namespace {

// Houses in slots 1.. carrying `numbers`, each linked to the next slot, the last to NoLink.
Bytes Houses(const std::vector<std::string>& numbers)
{
    // Record 0 stays zero bytes, since the chain starts in slot 1; the eight numbers of kNumbers
    // thus give a file of nine records.
    Bytes bytes(kRecord * (numbers.size() + 1));
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        THouseRecord house = MakeHouse(numbers[index], "panel", "1970", "40", "5");
        // Index 0 sits in slot 1 and links to slot 2, hence index + 2; with eight numbers, index 7
        // sits in slot 8 and ends the chain.
        house.SetNext(index + 1 == numbers.size() ? NoLink : static_cast<Slot>(index + 2));
        std::copy(house.bytes.begin(), house.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(kRecord * (index + 1)));
    }
    return bytes;
}

const std::string kLong(200, 'L');
// "7" fills slots 2, 5 and 8, so a walk must go on after its first match. "7a" only begins like it
// and must not match, and the empty and 200-character keys try both extremes of length.
const std::vector<std::string> kNumbers = {"1", "7", "", kLong, "7", "7a", "9", "7"};

struct FileCase {
    const char* what;
    std::function<void(Bytes&)> damage;
};

// Each damage edits the bytes before they are written. The resizes shorten the record in slot 8,
// the last one, and link 100 points beyond the nine records there are.
const FileCase kFiles[] = {
    {"sound", [](Bytes&) {}},
    {"a loop back to the second house", [](Bytes& bytes) { SetNextOf(bytes, 8, 2); }},
    {"two chains joined", [](Bytes& bytes) { SetNextOf(bytes, 3, 2); }},
    {"the last house cut in its middle", [](Bytes& bytes) { bytes.resize(bytes.size() - kRecord / 2); }},
    {"the last house cut in its links", [](Bytes& bytes) { bytes.resize(bytes.size() - 3); }},
    {"a link past the end", [](Bytes& bytes) { SetNextOf(bytes, 5, 100); }},
    {"a negative link", [](Bytes& bytes) { SetNextOf(bytes, 4, -5); }},
};

struct Wanted {
    const char* what;
    std::function<bool(const std::string&)> accepts;
};

// "none" matters as much as the others: no record is wanted, yet the walk must still end with the
// same error on a damaged file.
const Wanted kWanted[] = {
    {"\"7\"", [](const std::string& key) { return key == "7"; }},
    {"the long number", [](const std::string& key) { return key == kLong; }},
    {"the empty number", [](const std::string& key) { return key.empty(); }},
    {"every house", [](const std::string&) { return true; }},
    {"none", [](const std::string&) { return false; }},
};

// The records a walk met and how it ended.
struct Trace {
    std::vector<std::pair<Slot, THouseRecord>> met;
    // Keeps this value unless the walk throws.
    std::string end = "the end of the chain";

    friend bool operator==(const Trace&, const Trace&) = default;
};

template <class Walk>
Trace Traced(const std::string& path, int readsBeforeMapping, Walk&& walk)
{
    return WithHouseFile(path, readsBeforeMapping, [&walk](RecordFile& file) {
        Trace trace;
        try {
            // The trace lives outside the try block, so the houses met before an error stay in it
            // and are compared too.
            walk(file, [&trace](Slot slot, const THouseRecord& house) { trace.met.emplace_back(slot, house); });
        } catch (const IoError& error) {
            // File errors are compared by code alone, damage by its whole message, which must
            // therefore name the same record in both walks.
            trace.end = "file error " + std::to_string(error.code());
        } catch (const DamagedFileError& error) {
            trace.end = error.what();
        }
        return trace;
    });
}

TEST(WalkChainWhere, MeetsWhatAWholeWalkKeepsAndEndsAsItDoes)
{
    for (const FileCase& fileCase : kFiles) {
        const TempDir dir;
        const std::string path = dir.File("houses");
        Bytes bytes = Houses(kNumbers);
        fileCase.damage(bytes);
        WriteBytes(path, bytes);
        for (const Wanted& wanted : kWanted) {
            // 0 has the file read through a map, INT_MAX keeps it on plain reads.
            for (const int readsBeforeMapping : {0, INT_MAX}) {
                // The reference: every record is read whole and the key is tested only in the
                // visitor.
                const Trace whole = Traced(path, readsBeforeMapping, [&](RecordFile& file, auto&& visit) {
                    WalkChain<THouseRecord>(file, 1, [&](Slot slot, const THouseRecord& house) {
                        if (wanted.accepts(house.Key())) {
                            visit(slot, house);
                        }
                    });
                });
                const Trace keyed = Traced(path, readsBeforeMapping, [&](RecordFile& file, auto&& visit) {
                    // Fresh for each walk, so that slots met by an earlier one do not count as met
                    // twice.
                    VisitedSlots visited;
                    WalkChainWhere<THouseRecord>(file, 1, wanted.accepts, visit, visited);
                });
                EXPECT_EQ(keyed, whole) << fileCase.what << ", wanted " << wanted.what
                                        << (readsBeforeMapping == 0 ? ", mapped" : ", read");
            }
        }
    }
}

// The traces above agree; these are what they agree on.
TEST(WalkChainWhere, KeepsTheWantedHousesWholeAndStopsAtDamage)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    Bytes bytes = Houses(kNumbers);
    WriteBytes(path, bytes);
    const auto walk = [&path](const std::string& number) {
        return Traced(path, 0, [&](RecordFile& file, auto&& visit) {
            VisitedSlots visited;
            WalkChainWhere<THouseRecord>(
                file, 1, [&number](const std::string& key) { return key == number; }, visit, visited);
        });
    };
    const Trace sevens = walk("7");
    // Stops the test here on a wrong count, because met[1] is indexed below.
    ASSERT_EQ(sevens.met.size(), 3U);
    EXPECT_EQ(sevens.met[1].first, 5);
    // All five fields are compared, not just the key, to show that a wanted record was read whole.
    EXPECT_EQ(sevens.met[1].second.ValueFields(), (std::vector<std::string>{"7", "panel", "1970", "40", "5"}));
    EXPECT_EQ(walk(kLong).met.at(0).second.Key(), kLong);

    // The walk now goes from slot 8 back to 2, so the error names record 2.
    SetNextOf(bytes, 8, 2);
    WriteBytes(path, bytes);
    EXPECT_NE(walk("7").end.find("запись 2 встречается в цепочках дважды"), std::string::npos) << walk("7").end;
}

} // namespace
