#include "store/chain.h"
#include "store/slots.h"
#include "tests/window_fixture.h"
#include "app/damage_watch.h"
#include "tools/check.h"
#include "tools/export.h"

#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Turns a hang into a failure: SIGALRM ends the test program.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

long PeakResidentKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Makes the file claim `records` records of `shape` without storing them: a sparse tail of
// zeros, as a damaged or hostile file may have.
void ClaimRecords(const std::string& path, RecordShape shape, long long records)
{
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(records * shape.size)), 0);
}

// District Д with offices Жэк 1 and Жэк 2; Жэк 1 has street Лесная with houses 1, 2, 3.
// Damaging Жэк 2's Child to point at Лесная makes two parents share one street chain.
class SharedChainTest : public WindowTest {
protected:
    void SetUp() override
    {
        CreateDatabase(files, dir);
        const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Д")));
        const Slot first = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк 1")));
        second = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк 2")));
        street = AddRecordUnder(files, Level::Street, first, MakeBranch(W("Лесная")));
        for (const char* number : {"1", "2", "3"}) {
            AddRecordUnder(files, Level::House, street, MakeHouse(number));
        }
        SetLink(files.OfficeFile.Path(), kBranchShape, second, TBranchRecord::kChildOffset, street);
    }

    FileSet files;
    Slot second = NoLink;
    Slot street = NoLink;
};

TEST_F(SharedChainTest, SearchMeetsEveryRecordOnceAndNamesTheFile)
{
    Open();
    const Deadline deadline(20);
    form->Button5->click();
    EXPECT_NE(LastMessage().find(files.StreetFile.Path()), std::string::npos) << LastMessage();
    EXPECT_EQ(form->StringGrid2->RowCount(), 1 + 3) << "the headings, then the houses of the shared street once";
}

// Deleting Жэк 2 would free Жэк 1's street and houses, which the next add would take. The
// background check finds the shared chain; while it is known, every command that writes
// refuses, naming the problem and the way out, and browsing and search go on.
TEST_F(SharedChainTest, WritesAreRefusedWhileTheCheckKnowsOfDamage)
{
    Open();
    form->Damage->Wait();
    Click(form->ListBox1, 0);
    Click(form->ListBox2, 1);
    ASSERT_EQ(U(form->ListBox2->ItemText(1)), "Жэк 2");
    const auto before = AllBytes();
    messages.messages.clear();
    form->N18->trigger();
    EXPECT_NE(LastMessage().find("повреждена"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find(files.OfficeFile.Path()), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("housing-tool repair"), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before) << "the delete freed records of another office";

    messages.messages.clear();
    AddDistrict("Я");
    EXPECT_NE(LastMessage().find("housing-tool repair"), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before);

    messages.messages.clear();
    Click(form->ListBox2, 0);
    EXPECT_EQ(Items(form->ListBox3), std::vector<std::string>{"Лесная"});
    EXPECT_EQ(LastMessage(), "") << "browsing goes on";
}

// Another database opened while the damaged one's check still runs takes only its own finding:
// the earlier look runs on unwaited, and what it finds is dropped.
TEST_F(SharedChainTest, AnotherDatabaseOpenedMeanwhileIsNotTakenForDamaged)
{
    {
        FileSet sound;
        CreateDatabase(sound, dir, "sound");
        AddRecordUnder(sound, Level::District, NoLink, MakeBranch(W("Ц")));
    }
    Open();
    Open("sound.db");
    form->Damage->Wait();
    EXPECT_EQ(form->Files.KnownDamage, "");
    messages.messages.clear();
    AddDistrict("Я");
    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Ц", "Я"}));

    Open();
    form->Damage->Wait();
    EXPECT_NE(form->Files.KnownDamage.find(files.OfficeFile.Path()), std::string::npos) << form->Files.KnownDamage;
}

// A write right after opening, while the check still runs, waits for what it finds.
TEST_F(SharedChainTest, AWriteRightAfterOpeningWaitsForTheCheck)
{
    Open();
    const auto before = AllBytes();
    AddDistrict("Я");
    EXPECT_NE(LastMessage().find("housing-tool repair"), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before);
}

// The check of a database just opened begins a moment after the window has drawn it, by
// itself: nobody has to wait for it or write first.
TEST_F(SharedChainTest, TheOpeningsCheckBeginsByItselfOnceTheWindowIsDrawn)
{
    Open();
    EXPECT_TRUE(form->Damage->Looking());
    EXPECT_EQ(form->Files.KnownDamage, "") << "found before the window was drawn";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Files.KnownDamage.empty(); }, 5000));
    EXPECT_FALSE(form->Damage->Looking());
}

// A sound database stays writable once checked; another program that damages it later is
// noticed by the next look, as is a repair of the damage.
TEST_F(SharedChainTest, TheWatchLooksAgainAfterAnotherProgramChangedTheDatabase)
{
    SetLink(files.OfficeFile.Path(), kBranchShape, second, TBranchRecord::kChildOffset, NoLink);
    Open();
    form->Damage->Wait();
    EXPECT_EQ(form->Files.KnownDamage, "");
    AddDistrict("Я");
    EXPECT_EQ(LastMessage(), "");

    // Another program's command: one change through the journal, then the damage by bytes.
    FileSet other;
    other.AssignNames(DeriveFileNames(files.DistrictFile.Path()));
    AddEntry(other, Level::District, {}, {W("Ю"), ""});
    SetLink(files.OfficeFile.Path(), kBranchShape, second, TBranchRecord::kChildOffset, street);
    QTimer* poll = form->findChild<QTimer*>(QStringLiteral("DamagePollTimer"));
    ASSERT_NE(poll, nullptr);
    ASSERT_TRUE(poll->isActive());
    QMetaObject::invokeMethod(poll, "timeout");
    form->Damage->Wait();
    EXPECT_NE(form->Files.KnownDamage.find(files.OfficeFile.Path()), std::string::npos) << form->Files.KnownDamage;
}

TEST_F(SharedChainTest, ExportStopsAtTheSharedChainNamingTheFile)
{
    std::ostringstream out;
    const Deadline deadline(20);
    try {
        ExportDatabase(files.DistrictFile.Path(), ExportFormat::Json, out);
        ADD_FAILURE() << "the export ended without an error";
    } catch (const DamagedFileError& error) {
        EXPECT_NE(std::string(error.what()).find(files.StreetFile.Path()), std::string::npos) << error.what();
    }
    EXPECT_LT(out.str().size(), 4096u);
}

// A live chain led onto a reserved record: the header of any file, or the district file's root.
struct ReservedLink {
    const char* what;
    Level level;       // of the record holding the link
    int offset;        // Next or Child
    Level reached;     // the file whose reserved record it leads to
    Slot reserved;
};

class ReservedRecordTest : public WindowTest, public ::testing::WithParamInterface<ReservedLink> {
protected:
    // District Д, office Жэк 1, street Лесная, house 1, and the link of the case damaged.
    ReservedRecordTest()
    {
        CreateDatabase(files, dir);
        entrySlots[0] = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Д")));
        entrySlots[1] = AddRecordUnder(files, Level::Office, entrySlots[0], MakeBranch(W("Жэк 1")));
        entrySlots[2] = AddRecordUnder(files, Level::Street, entrySlots[1], MakeBranch(W("Лесная")));
        entrySlots[3] = AddRecordUnder(files, Level::House, entrySlots[2], MakeHouse("1"));
        const ReservedLink& link = GetParam();
        SetLink(FileOf(files, link.level).Path(), InfoOf(link.level).shape, entrySlots[IndexOf(link.level)], link.offset,
                link.reserved);
    }

    FileSet files;
    std::array<Slot, kLevelCount> entrySlots{};
};

TEST_P(ReservedRecordTest, BrowsingStopsThereAndAnAddWritesNothing)
{
    const ReservedLink& link = GetParam();
    Open();
    for (ListBox* list : {form->ListBox1, form->ListBox2, form->ListBox3}) {
        if (list->Count() > 0) {
            Click(list, 0);
        }
    }
    const std::string file = FileOf(files, link.reached).Path();
    EXPECT_NE(LastMessage().find(file), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("служебную запись"), std::string::npos) << LastMessage();
    for (const ListBox* list : {form->ListBox1, form->ListBox2, form->ListBox3, form->ListBox4}) {
        for (const std::string& item : Items(list)) {
            EXPECT_FALSE(item.empty()) << "a reserved record shown as an entry";
        }
    }

    const auto before = AllBytes();
    messages.messages.clear();
    switch (link.level) {
    case Level::District: AddDistrict("Я"); break;
    case Level::Office: AddOffice("Я"); break;
    case Level::Street:
    case Level::House: AddHouse("9"); break;
    }
    EXPECT_NE(LastMessage().find(file), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before) << "an add linked through the damage";
}

INSTANTIATE_TEST_SUITE_P(
    Links, ReservedRecordTest,
    ::testing::Values(ReservedLink{"OfficeNextOnHeader", Level::Office, TBranchRecord::kNextOffset, Level::Office, 0},
                      ReservedLink{"DistrictNextOnRoot", Level::District, TBranchRecord::kNextOffset, Level::District, 1},
                      ReservedLink{"DistrictNextOnHeader", Level::District, TBranchRecord::kNextOffset, Level::District, 0},
                      ReservedLink{"StreetChildOnHeader", Level::Street, TBranchRecord::kChildOffset, Level::House, 0},
                      ReservedLink{"HouseNextOnHeader", Level::House, THouseRecord::kNextOffset, Level::House, 0}),
    [](const ::testing::TestParamInfo<ReservedLink>& param) { return std::string(param.param.what); });

// The house file's free chain led into a live house of another street: an add must not take
// that house's slot, or the house and the chain behind it are overwritten.
class FreeChainIntoLiveTest : public WindowTest {
protected:
    // District Д, office Жэк, streets Лесная (houses 1, 2, 3) and Садовая; the house file's
    // header leads to house 1.
    FreeChainIntoLiveTest()
    {
        CreateDatabase(files, dir);
        const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Д")));
        const Slot office = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк")));
        const Slot street = AddRecordUnder(files, Level::Street, office, MakeBranch(W("Лесная")));
        AddRecordUnder(files, Level::Street, office, MakeBranch(W("Садовая")));
        for (const char* number : {"1", "2", "3"}) {
            const Slot house = AddRecordUnder(files, Level::House, street, MakeHouse(number));
            firstHouse = firstHouse == NoLink ? house : firstHouse;
        }
        SetLink(files.HouseFile.Path(), kHouseShape, 0, THouseRecord::kNextOffset, firstHouse);
    }

    FileSet files;
    Slot firstHouse = NoLink;
};

TEST_F(FreeChainIntoLiveTest, TheWindowRefusesTheAddAndWritesNothing)
{
    Open();
    Click(form->ListBox1, 0);
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 1);
    ASSERT_EQ(U(form->ListBox3->ItemText(1)), "Садовая");
    const auto before = AllBytes();
    AddHouse("5");
    EXPECT_NE(LastMessage().find(files.HouseFile.Path()), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before);
    Click(form->ListBox3, 0);
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"1", "2", "3"}));
}

// Without the window's check (a command of the store alone), the allocation itself refuses
// the slot: its bytes are not a free record's.
TEST_F(FreeChainIntoLiveTest, TheAllocationRefusesTheLiveSlot)
{
    const auto before = ReadBytes(files.HouseFile.Path());
    const std::vector<Selected> street{{W("Д"), 0}, {W("Жэк"), 0}, {W("Садовая"), 1}};
    try {
        AddEntry(files, Level::House, street, {"5", "", "", "", ""});
        ADD_FAILURE() << "the add took a slot";
    } catch (const DamagedFileError& error) {
        EXPECT_NE(std::string(error.what()).find("не свободна"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(files.HouseFile.Path()), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(files.HouseFile.Path()), before);
}

// A loop between two districts at the start of a district file that claims sixteen million
// records: the walk stops at the first record met twice, not after a step per claimed record.
TEST(HugeSparseFile, ALoopIsFoundAtTheFirstRecordMetTwice)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot a = AddRecordUnder(files, Level::District, NoLink, MakeBranch("a"));
    const Slot b = AddRecordUnder(files, Level::District, NoLink, MakeBranch("b"));
    SetLink(files.DistrictFile.Path(), kDistrictShape, b, TBranchRecord::kNextOffset, a);
    ClaimRecords(files.DistrictFile.Path(), kDistrictShape, 1LL << 24);

    const Deadline deadline(20);
    files.DistrictFile.Open(TBranchRecord::kSize);
    long reads = 0;
    EXPECT_THROW(WalkChain<TBranchRecord>(files.DistrictFile, a, [&](Slot, const TBranchRecord&) { ++reads; }),
                 DamagedFileError);
    EXPECT_EQ(reads, 2);
    files.DistrictFile.Close();
}

// A house file that claims 33 million records of zeros: check reports it without taking
// memory in proportion to the claim.
TEST(HugeSparseFile, CheckTakesMemoryForWhatTheFilesHoldNotForTheirClaim)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch("d"));
    const Slot office = AddRecordUnder(files, Level::Office, district, MakeBranch("o"));
    const Slot street = AddRecordUnder(files, Level::Street, office, MakeBranch("s"));
    AddRecordUnder(files, Level::House, street, MakeHouse("1"));
    ClaimRecords(files.HouseFile.Path(), kHouseShape, 1LL << 25);

    const Deadline deadline(60);
    const long before = PeakResidentKiB();
    const CheckReport report = CheckDatabase(files.DistrictFile.Path());
    EXPECT_LT(PeakResidentKiB() - before, 128L * 1024) << "KiB of peak memory above the start";
    EXPECT_EQ(report.levels[IndexOf(Level::House)].live, 1);
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems.back().what.find("on no chain"), std::string::npos) << report.problems.back().what;
}

} // namespace
