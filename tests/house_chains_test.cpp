// Walking many house chains side by side must find what walking them one after the other finds,
// chain by chain in chain order, and stop at the chain where that walk stops, with its error,
// on sound and damaged files alike, read through a map or not.

#include "store/house_chains.h"
#include "tests/mapped_file_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {

const std::string kLong(200, 'L');
const std::vector<std::string> kNumbers = {"1", "7", "12", "", "112", W("7а"), kLong, W("Д7"), "21", "7"};

// More chains than a walk takes at once, of lengths from none to some dozens, so that chains
// start while others are half-way and end at different turns.
const std::vector<int> kLengths = {3, 0, 1, 25, 5, 2, 0, 9, 14, 1, 4, 30, 2, 2, 7, 3, 11, 6, 0, 8, 1, 19};

// A house file of the chains of kLengths, their houses spread over the file in an order of
// their own (so that each chain jumps about as a real one does), and the chains' heads.
struct Town {
    Bytes bytes;
    std::vector<Slot> heads;
    // The slots of each chain in chain order.
    std::vector<std::vector<Slot>> chains;
};

Town MakeTown()
{
    Town town;
    const int total = std::accumulate(kLengths.begin(), kLengths.end(), 0);
    town.bytes.resize(kRecord * static_cast<std::size_t>(total + 1));
    int made = 0;
    for (const int length : kLengths) {
        std::vector<Slot>& chain = town.chains.emplace_back();
        for (int at = 0; at < length; ++at, ++made) {
            // Slots 1..total, dealt out by a step prime to total.
            chain.push_back(static_cast<Slot>(1 + (made * 37) % total));
        }
        town.heads.push_back(chain.empty() ? NoLink : chain.front());
    }
    for (const std::vector<Slot>& chain : town.chains) {
        for (std::size_t at = 0; at < chain.size(); ++at) {
            THouseRecord house = MakeHouse(kNumbers[static_cast<std::size_t>(chain[at]) % kNumbers.size()], "panel",
                                           "1970", "40", "5");
            house.SetNext(at + 1 == chain.size() ? NoLink : chain[at + 1]);
            std::copy(house.bytes.begin(), house.bytes.end(),
                      town.bytes.begin() + static_cast<std::ptrdiff_t>(kRecord) * chain[at]);
        }
    }
    return town;
}

struct Damage {
    const char* what;
    std::function<void(Town&)> apply;
};

const Damage kDamages[] = {
    {"sound", [](Town&) {}},
    {"a loop in a long chain", [](Town& town) { SetNextOf(town.bytes, town.chains[11][20], town.chains[11][4]); }},
    {"a link past the end", [](Town& town) { SetNextOf(town.bytes, town.chains[8][6], 5000); }},
    {"a negative link", [](Town& town) { SetNextOf(town.bytes, town.chains[16][2], -7); }},
    {"a link onto the header", [](Town& town) { SetNextOf(town.bytes, town.chains[4][1], 0); }},
    {"the file cut in a house's links", [](Town& town) { town.bytes.resize(town.bytes.size() - 2); }},
    {"two chains failing at the same turn",
     [](Town& town) {
         SetNextOf(town.bytes, town.chains[4][0], 5000);
         SetNextOf(town.bytes, town.chains[10][0], 6000);
     }},
    {"a late chain failing at once, an early one deep down",
     [](Town& town) {
         SetNextOf(town.bytes, town.chains[3][22], 5000);
         SetNextOf(town.bytes, town.chains[10][0], -2);
     }},
};

struct Sought {
    const char* what;
    std::string text;
    TextMatch how;
};

const Sought kSought[] = {
    {"every house", "", TextMatch::Whole},
    {"\"7\" whole", "7", TextMatch::Whole},
    {"part \"7\"", "7", TextMatch::PartOfWord},
    {"part \"д\" in other letters", W("д"), TextMatch::PartOfWord},
    {"the long number", kLong, TextMatch::Whole},
    {"none", W("нет такого"), TextMatch::Whole},
};

// What a walk found and where it stopped.
struct Outcome {
    std::size_t complete = 0;
    std::vector<std::vector<Slot>> found;
    std::string error;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string TextOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const IoError& io) {
        return "file error " + std::to_string(io.code());
    } catch (const std::exception& other) {
        return other.what();
    }
}

// The houses found and the error, of the chains up to the one where the walk stopped.
Outcome Counted(std::size_t complete, std::vector<std::vector<Slot>> found, const std::exception_ptr& error)
{
    found.resize(error ? complete + 1 : complete);
    return {complete, found, error ? TextOf(error) : ""};
}

Outcome OneAfterTheOther(RecordFile& file, const Town& town, const SoughtText& sought)
{
    VisitedSlots visited;
    std::vector<std::vector<Slot>> found(town.heads.size());
    for (std::size_t chain = 0; chain < town.heads.size(); ++chain) {
        try {
            WalkChainWhere<THouseRecord>(
                file, town.heads[chain],
                [&sought](const std::string& number) { return sought.IsEmpty() || sought.Meets(number); },
                [&](Slot slot, const THouseRecord&) { found[chain].push_back(slot); }, visited);
        } catch (...) {
            return Counted(chain, found, std::current_exception());
        }
    }
    return Counted(town.heads.size(), found, nullptr);
}

Outcome SideBySide(RecordFile& file, const Town& town, const SoughtText& sought)
{
    VisitedSlots visited;
    ChainWalk walk(file, visited);
    std::vector<std::vector<Slot>> found;
    const ChainsWalked walked = FindHouses(file, town.heads, sought, walk, found);
    return Counted(walked.complete, found, walked.error);
}

TEST(HouseChains, FindWhatAWalkOfOneChainAfterTheOtherFindsAndStopWhereItStops)
{
    for (const Damage& damage : kDamages) {
        const TempDir dir;
        const std::string path = dir.File("houses");
        Town town = MakeTown();
        damage.apply(town);
        WriteBytes(path, town.bytes);
        for (const Sought& sought : kSought) {
            const SoughtText number(sought.text, sought.how);
            for (const int readsBeforeMapping : {0, PosixFileSystem::kNeverMap}) {
                const auto trace = std::string(damage.what) + ", " + sought.what +
                                   (readsBeforeMapping == 0 ? ", mapped" : ", read");
                const Outcome expected = WithHouseFile(path, readsBeforeMapping,
                                                [&](RecordFile& file) { return OneAfterTheOther(file, town, number); });
                const Outcome side = WithHouseFile(path, readsBeforeMapping,
                                            [&](RecordFile& file) { return SideBySide(file, town, number); });
                EXPECT_EQ(side, expected) << trace;
            }
        }
    }
}

// The outcomes above agree; these are what they agree on.
TEST(HouseChains, StopAtTheEarliestFailingChainWithTheHousesBeforeTheDamage)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    Town town = MakeTown();
    WriteBytes(path, town.bytes);
    const SoughtText every("", TextMatch::Whole);
    const Outcome sound = WithHouseFile(path, 0, [&](RecordFile& file) { return SideBySide(file, town, every); });
    EXPECT_EQ(sound.complete, kLengths.size());
    EXPECT_EQ(sound.found, town.chains);
    EXPECT_EQ(sound.error, "");

    // Chain 10 fails at its first house, long before chain 3 meets its damage, and yet chain 3,
    // the earlier, is where the walk stops.
    SetNextOf(town.bytes, town.chains[3][22], 5000);
    SetNextOf(town.bytes, town.chains[10][0], -2);
    WriteBytes(path, town.bytes);
    const Outcome damaged = WithHouseFile(path, 0, [&](RecordFile& file) { return SideBySide(file, town, every); });
    EXPECT_EQ(damaged.complete, 3U);
    ASSERT_EQ(damaged.found.size(), 4U);
    EXPECT_EQ(damaged.found[3], std::vector<Slot>(town.chains[3].begin(), town.chains[3].begin() + 23));
    EXPECT_EQ(damaged.error, "file error " + std::to_string(IoError::ReadBeyondEnd));
}

TEST(HouseChains, TwoJoinedChainsStopAtTheOneThatReachesTheSharedHouseSecond)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    Town town = MakeTown();
    // Chain 7's second house leads into chain 11 at its 20th: chain 7 gets there first.
    SetNextOf(town.bytes, town.chains[7][1], town.chains[11][19]);
    WriteBytes(path, town.bytes);
    const SoughtText every("", TextMatch::Whole);
    const Outcome side = WithHouseFile(path, 0, [&](RecordFile& file) { return SideBySide(file, town, every); });
    EXPECT_EQ(side.complete, 11U);
    ASSERT_EQ(side.found.size(), 12U);
    EXPECT_EQ(side.found[7], (std::vector<Slot>{town.chains[7][0], town.chains[7][1], town.chains[11][19],
                                                 town.chains[11][20], town.chains[11][21], town.chains[11][22],
                                                 town.chains[11][23], town.chains[11][24], town.chains[11][25],
                                                 town.chains[11][26], town.chains[11][27], town.chains[11][28],
                                                 town.chains[11][29]}));
    EXPECT_EQ(side.found[11], std::vector<Slot>(town.chains[11].begin(), town.chains[11].begin() + 19));
    EXPECT_NE(side.error.find("встречается в цепочках дважды"), std::string::npos) << side.error;
}

} // namespace
