// Arbitrary bytes as the four files of a database and a short command script: the window's
// commands and the tool's check, reclaim and export run on them, and must end in a result or
// one of the program's own errors.

#include "app/form1.h"
#include "app/level_controls.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/program_errors.h"
#include "fuzz/scratch_folder.h"
#include "platform/error_dispatch.h"
#include "platform/open_dialog.h"
#include "platform/text_boundary.h"
#include "store/level.h"
#include "tools/check.h"
#include "tools/export.h"
#include "tools/reclaim.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <array>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using Handler = void (TForm1::*)();

struct LevelHandlers {
    Handler click;
    Handler add;
    Handler remove;
    Handler load;
    Handler commit;
};

constexpr std::array<LevelHandlers, kLevelCount> kHandlers{{
    {&TForm1::ListBox1Click, &TForm1::N13Click, &TForm1::N17Click, &TForm1::N21Click, &TForm1::BitBtn1Click},
    {&TForm1::ListBox2Click, &TForm1::N14Click, &TForm1::N18Click, &TForm1::N22Click, &TForm1::BitBtn2Click},
    {&TForm1::ListBox3Click, &TForm1::N15Click, &TForm1::N19Click, &TForm1::N23Click, &TForm1::BitBtn3Click},
    {&TForm1::ListBox4Click, &TForm1::N16Click, &TForm1::N20Click, &TForm1::N24Click, &TForm1::BitBtn4Click},
}};

// Loading the remembered values of the four combo boxes.
constexpr std::array<Handler, 4> kRemembered{&TForm1::ComboBox1Enter, &TForm1::ComboBox2Enter,
                                             &TForm1::ComboBox3Enter, &TForm1::ComboBox4Enter};

constexpr std::size_t kLongestText = 40;
constexpr std::size_t kMostCommands = 48;

struct Session {
    // QApplication keeps a reference to its argument count for its whole life.
    int argumentCount = 1;
    std::array<char*, 2> arguments{};
    std::string startFolder;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<TForm1> form;
};

// Made once and never destroyed: Qt's own globals may be gone by the time static objects are.
Session& TheSession()
{
    static Session* const session = new Session;
    return *session;
}

bool Run(TForm1& form, Handler handler)
{
    return RunCommand([&] { (form.*handler)(); });
}

// Forgets what the last input left in the controls: the window is made once per process.
void ResetWindow(TForm1& form)
{
    for (const Level level : kLevels) {
        ListOf(form, level)->Clear();
        SetFieldTexts(form, level, std::vector<std::string>(static_cast<std::size_t>(InfoOf(level).fieldCount)));
        form.ShowReplaceButton(ReplaceButtonOf(form, level), AddButtonOf(form, level), false);
    }
    for (QLineEdit* criterion : {form.Edit8, form.Edit9, form.Edit10, form.Edit11}) {
        criterion->clear();
    }
    form.StringGrid1->SetRowCount(0);
    form.StringGrid2->SetRowCount(0);
    form.RadioGroup1->SetItemIndex(0);
}

std::vector<std::string> FieldsFrom(ScriptReader& script, Level level)
{
    std::vector<std::string> fields(static_cast<std::size_t>(InfoOf(level).fieldCount));
    for (std::string& field : fields) {
        field = script.Text(kLongestText);
    }
    return fields;
}

// A search criterion: empty, the selected entry of the level's list (so that it matches), or
// a text of the script.
std::string CriterionFrom(ScriptReader& script, TForm1& form, Level level)
{
    switch (script.Below(3)) {
    case 0:
        return {};
    case 1: {
        const ListBox* list = ListOf(form, level);
        return list->SelectedIndex() >= 0 ? list->ItemText(list->SelectedIndex()) : std::string();
    }
    default:
        return script.Text(kLongestText);
    }
}

void Search(ScriptReader& script, TForm1& form)
{
    form.RadioGroup1->SetItemIndex(static_cast<int>(script.Below(2)));
    form.CheckBox1->setChecked(script.Below(2) == 1);
    const std::array<QLineEdit*, kLevelCount> criteria{form.Edit8, form.Edit9, form.Edit10, form.Edit11};
    for (const Level level : kLevels) {
        SetTextOf(criteria[IndexOf(level)], CriterionFrom(script, form, level));
    }
    Run(form, &TForm1::Button5Click);
}

void Click(ScriptReader& script, TForm1& form, Level level)
{
    ListBox* list = ListOf(form, level);
    if (list->Count() == 0) {
        return;
    }
    list->SetSelectedIndex(static_cast<int>(script.Below(static_cast<std::size_t>(list->Count()))));
    Run(form, kHandlers[IndexOf(level)].click);
}

// Loads the selected entry, changes some of its fields and commits it.
void Replace(ScriptReader& script, TForm1& form, Level level)
{
    if (!Run(form, kHandlers[IndexOf(level)].load)) {
        return;
    }
    std::vector<std::string> fields = FieldTextsOf(form, level);
    for (std::string& field : fields) {
        if (script.Byte() % 2 != 0) {
            field = script.Text(kLongestText);
        }
    }
    SetFieldTexts(form, level, fields);
    Run(form, kHandlers[IndexOf(level)].commit);
}

void RunScript(ScriptReader& script, TForm1& form)
{
    for (std::size_t command = 0; command < kMostCommands && !script.AtEnd(); ++command) {
        const std::uint8_t code = script.Byte();
        const Level level = LevelAt(code % kLevelCount);
        switch (code / kLevelCount % 6) {
        case 0:
            Click(script, form, level);
            break;
        case 1:
            SetFieldTexts(form, level, FieldsFrom(script, level));
            Run(form, kHandlers[IndexOf(level)].add);
            break;
        case 2:
            Run(form, kHandlers[IndexOf(level)].remove);
            break;
        case 3:
            Replace(script, form, level);
            break;
        case 4:
            Search(script, form);
            break;
        default:
            Run(form, kRemembered[code % kRemembered.size()]);
            break;
        }
    }
}

// Every list click down the first entries, and a search in each layout with no criteria, so
// that each input walks every chain the window can show.
void Browse(TForm1& form)
{
    for (const Level level : kLevels) {
        ListBox* list = ListOf(form, level);
        for (int row = 0; row < list->Count(); ++row) {
            list->SetSelectedIndex(row);
            Run(form, kHandlers[IndexOf(level)].click);
        }
        if (list->Count() > 0) {
            list->SetSelectedIndex(0);
            Run(form, kHandlers[IndexOf(level)].click);
        }
    }
    for (const int layout : {0, 1}) {
        form.RadioGroup1->SetItemIndex(layout);
        Run(form, &TForm1::Button5Click);
    }
}

void RunTool(const std::string& database)
{
    CheckReport before;
    RunCommand([&] { before = CheckDatabase(database); });
    ReclaimOutcome reclaimed;
    RunCommand([&] { reclaimed = ReclaimLostSlots(database); });
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json}) {
        std::ostringstream out;
        RunCommand([&] { ExportDatabase(database, format, out); });
    }
    CheckReport after;
    if (reclaimed.done && RunCommand([&] { after = CheckDatabase(database); }) &&
        (!after.problems.empty() || after.Lost() != 0)) {
        // A reclaim that ran leaves a database with no problem and no lost slot.
        std::abort();
    }
}

// The window keeps its remembered inputs in the current folder: each input runs in the scratch
// folder, and the fuzzer's own relative paths are used from the folder it started in.
void EnterFolder(const std::string& path)
{
    if (::chdir(path.c_str()) != 0) {
        std::abort();
    }
}

std::string CurrentFolder()
{
    std::array<char, 4096> buffer{};
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        std::abort();
    }
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Session& session = TheSession();
    session.arguments[0] = *argc > 0 ? (*argv)[0] : nullptr;
    session.application = std::make_unique<QApplication>(session.argumentCount, session.arguments.data());
    session.folder = std::make_unique<ScratchFolder>();
    session.startFolder = CurrentFolder();
    session.form = std::make_unique<TForm1>();
    SetMessageSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Session& session = TheSession();
    session.folder->Empty();
    EnterFolder(session.folder->path());
    const auto parts = SplitInput({data, size}, 5);
    const std::string database = session.folder->File("town.db");
    const FileNames names = DeriveFileNames(database);
    for (const Level level : kLevels) {
        const auto bytes = parts[IndexOf(level)];
        WriteWholeFile(NameOf(names, level), bytes.data(), bytes.size());
    }
    TForm1& form = *session.form;
    ResetWindow(form);
    OpenDialog::SetNextAnswer(QString::fromStdString(database));
    if (Run(form, &TForm1::N3Click)) {
        Browse(form);
        ScriptReader script(parts[4]);
        RunScript(script, form);
    }
    RunTool(database);
    EnterFolder(session.startFolder);
    return 0;
}
