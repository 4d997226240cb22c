#include "app/form1.h"

#include "app/chosen_file.h"

#include "app/damage_watch.h"
#include "store/chain.h"
#include "store/database_lock.h"
#include "store/level.h"
#include "platform/platform_error.h"
#include "platform/program_exit.h"
#include "views/show_chain_in_list.h"
#include "store/set_making.h"
#include "store/slots.h"

namespace {

// An existing database chosen with "Создать" is opened silently, but not one whose names lead
// to fewer than four files: the lock refuses that. What else it finds (a sibling missing, the
// database busy) the next command reports, as before.
void RefuseSharedFiles(const FileSet& files)
{
    try {
        LockDatabase(files, LockKind::Shared);
    } catch (const IoError&) {
    } catch (const DatabaseBusyError&) {
    }
}

} // namespace

void TForm1::N2Click()
{
    if (!OpenDialog1.Execute(this)) {
        return;
    }
    const FileNames names = NamesForChosenFile(OpenDialog1.FileName());
    LeaveOpenDatabase();
    Files.AssignNames(names);
    bool opened = true;
    try {
        Files.DistrictFile.Open(TBranchRecord::kSize);
    } catch (const IoError&) {
        // The district file cannot be opened: this is the signal to create the database.
        opened = false;
    }
    if (opened) {
        RefuseSharedFiles(Files);
        Damage->StartOnceDrawn();
        return;
    }
    ClearInterruptedMaking(Files.DistrictFile.System(), names);
    // A link leading nowhere (a share that is not mounted) is taken too: the new set would
    // replace it.
    for (const std::string& name : names.byLevel) {
        if (NameTaken(Files.DistrictFile.System(), name)) {
            throw PlatformError("Файл \"" + name +
                                "\" уже существует и принадлежит другой базе. Новая база не создана, "
                                "ни один файл не изменён.");
        }
    }
    CreateNewFileSet(Files);
}

void TForm1::N3Click()
{
    if (!OpenDialog1.Execute(this)) {
        return;
    }
    const FileNames names = NamesForChosenFile(OpenDialog1.FileName());
    LeaveOpenDatabase();
    Files.AssignNames(names);
    ShowDistricts();
    Damage->StartOnceDrawn();
}

void TForm1::ShowDistricts()
{
    const auto lock = LockDatabase(Files, LockKind::Shared);
    Files.DistrictFile.Open(TBranchRecord::kSize);
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(Files.DistrictFile, kRootSlot);
    Files.DistrictFile.Close();
    ShowChainInList(Files.DistrictFile, root.Next(), ListBox1, Level::District);
}

void TForm1::N6Click()
{
    CheckpointOpenDatabase();
    ExitProgram(0);
}
