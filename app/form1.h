#pragma once

#include "app/change_history.h"
#include "app/list_refill.h"
#include "platform/combo_box.h"
#include "store/database_stamp.h"
#include "store/file_set.h"
#include "store/house_numbers.h"
#include "store/selection.h"
#include "platform/list_box.h"
#include "platform/open_dialog.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"

#include <QMainWindow>

#include <array>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class DamageWatch;

// The program's one window: four groups of input fields on the left, the browsing lists with
// the detail grid and the search page on the right, and the menus. Every control is a public
// member named as the control, and carries that name as its objectName.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    ComboBox* ComboBox1;
    ComboBox* ComboBox2;
    ComboBox* ComboBox3;
    ComboBox* ComboBox4;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    ListBox* ListBox1;
    ListBox* ListBox2;
    ListBox* ListBox3;
    ListBox* ListBox4;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    StringGrid* StringGrid1;
    StringGrid* StringGrid2;
    RadioGroup* RadioGroup1;
    // "Искать по части слова": the search's fields met anywhere in the stored texts, in any
    // letter case.
    QCheckBox* CheckBox1;
    // The window's status line; Label16 in it tells how many houses the search found.
    QStatusBar* StatusBar1;
    QLabel* Label16;

    QMenuBar* MainMenu1;
    // The submenus: N1, N7, N8, N9 and N10 are their menu items.
    QMenu* N1Menu;
    QMenu* N7Menu;
    QMenu* N8Menu;
    QMenu* N9Menu;
    QMenu* N10Menu;
    QMenu* N42Menu;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N6;
    QAction* N7;
    QAction* N8;
    QAction* N9;
    QAction* N10;
    QAction* N11;
    QAction* N12;
    QAction* N13;
    QAction* N14;
    QAction* N15;
    QAction* N16;
    QAction* N17;
    QAction* N18;
    QAction* N19;
    QAction* N20;
    QAction* N21;
    QAction* N22;
    QAction* N23;
    QAction* N24;
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QMenu* PopupMenu3;
    QMenu* PopupMenu4;
    QAction* N25;
    QAction* N26;
    QAction* N27;
    QAction* N28;
    QAction* N29;
    QAction* N30;
    QAction* N31;
    QAction* N32;
    QAction* N33;
    QAction* N34;
    QAction* N35;
    QAction* N36;
    // "Отменить", "Вернуть" and the separator after them, at the top of "Правка".
    QAction* N37;
    QAction* N38;
    QAction* N43;
    // The report menu "Отчёт" and its item "Жилой фонд…".
    QAction* N42;
    QAction* N39;
    // "Обновить" and "Сохранить копию…" of "Файл".
    QAction* N40;
    QAction* N41;
    // The grids' pop-up menus: "Копировать" (Ctrl+C in the grid) and "Сохранить как CSV…",
    // N44 and N45 for StringGrid1, N46 and N47 for StringGrid2.
    QMenu* PopupMenu5;
    QMenu* PopupMenu6;
    QAction* N44;
    QAction* N45;
    QAction* N46;
    QAction* N47;

    OpenDialog OpenDialog1;
    // The database's four files; named by "Создать" and "Открыть".
    FileSet Files;
    // The open database's houses as the last search of every street met them, for the next
    // search while nothing changes the database.
    HouseNumbers RememberedHouses;

    // Database: create, open, exit.
    void N2Click();
    void N3Click();
    void N6Click();
    // Add a district, office, street, house.
    void N13Click();
    void N14Click();
    void N15Click();
    void N16Click();
    // Delete the selected entry of a level with everything under it.
    void N17Click();
    void N18Click();
    void N19Click();
    void N20Click();
    // Load the selected entry of a level for replacement, and commit it.
    void N21Click();
    void N22Click();
    void N23Click();
    void N24Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    // Browse: show the children and the siblings of the clicked entry.
    void ListBox1Click();
    void ListBox2Click();
    void ListBox3Click();
    void ListBox4Click();
    // Load a combo box's remembered values.
    void ComboBox1Enter();
    void ComboBox2Enter();
    void ComboBox3Enter();
    void ComboBox4Enter();
    // Search houses.
    void Button5Click();
    // Take back the window's last change, or do again the last one taken back.
    void N37Click();
    void N38Click();

    // The changes this window made to the open database, for N37 and N38.
    ChangeHistory History;
    // Keeps the change the last command committed (the set's LastChange) for taking it back;
    // the key after it as typed (it is cut as stored).
    void RecordChange(Level level, const char* action, const std::optional<std::string>& keyBefore,
                      const std::optional<std::string>& typedKeyAfter);
    // Before another database is named: its journal emptied, the history of changes and the
    // remembered houses dropped.
    void LeaveOpenDatabase();
    void UpdateUndoItems();
    // Fills the district list from the root, as "Открыть" does.
    void ShowDistricts();
    // What a click on the selected item of the level's list shows.
    void BrowseFrom(Level level);
    // Opens the housing-stock report of the open database beside the window.
    void N39Click();
    // Shows the open database as it is now: the lists refilled along the selection, the grid
    // with them.
    void N40Click();
    // Writes a copy of the open database under a name chosen in a save dialog; the window
    // goes on with the open database.
    void N41Click();

    // The open database's stamp when the window last showed it or changed it itself; a
    // different one means another program has changed it since.
    DatabaseStamp KnownStamp;
    // Looks for another program's changes a few times a second while the window is idle.
    QTimer* WatchTimer;
    // Refills the views when another program has changed the open database; gives the first
    // selected entry that is gone.
    std::optional<LostSelection> CatchUpWithOtherPrograms();
    // The level whose chain the detail grid shows; none before the first.
    std::optional<Level> GridLevel;
    // A selected entry that catching up before a writing command found gone; cleared when the
    // next command starts.
    std::optional<LostSelection> LostInCatchUp;

    // The selections, down to the entry, that "Замена" loaded into each level's group; the
    // replace button writes that entry only.
    std::array<std::optional<std::vector<Selected>>, 4> LoadedForReplace;

    // Puts the open database's files on the disk and empties its journal, when no other
    // program holds it: a moment after the clerk's last command, before another database is
    // opened, and at exit. A failure is left for the next command to meet. Only when this
    // window has changed the database since its last checkpoint, unless `always`: entries of
    // other programs are theirs to empty, and the journal keeps them safe until then.
    void CheckpointOpenDatabase(bool always = false);
    // The window's own changes (the set's count) when its last checkpoint ended.
    std::uint64_t CheckpointedChanges = 0;
    // Fires once the window has been idle a moment after a command.
    QTimer* CheckpointTimer;
    // Checks the open database in the background; commands that write refuse while it knows
    // of damage.
    DamageWatch* Damage;

    // Shows or hides a group's replace button. While shown it stands in front of the add button
    // that shares its place, so that it can be pressed; adding stays on the menu.
    void ShowReplaceButton(QPushButton* replace, QPushButton* add, bool shown);

private:
    // What a command does with the open database: a command that works on it first catches up
    // with the other programs' changes; one that writes or opens another takes the stamp after.
    enum class Reach { Reads, Writes, OpensAnother };
    void RunCommand(void (TForm1::*handler)(), Reach reach);
    // Gives the first selected entry that is gone.
    std::optional<LostSelection> RefreshFromDatabase();
    bool ChangedByOthers() const;
    void WatchForChanges();
    bool commandRunning_ = false;

    void BuildGroups(QWidget* client);
    void BuildBrowsePage();
    void BuildSearchPage();
    void BuildMenus();
    void AttachGridPopup(StringGrid* grid, QMenu* popup, QAction* copy, QAction* save);
    void GrowWithTheWindow(QWidget* client);
    void BindEvents();
    void SetTabOrder();
    void TakeChange(bool back);
};
