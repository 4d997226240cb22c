#include "app/form1.h"

#include "app/grid_commands.h"
#include "app/damage_watch.h"
#include "platform/error_dispatch.h"
#include "platform/save_dialog.h"
#include "platform/grid_mouse_aids.h"
#include "platform/group_box.h"
#include "platform/growing_controls.h"
#include "platform/menu_bar_keys.h"
#include "store/database_change.h"
#include "store/selection.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <string>

namespace {

// The window's outer frame as designed; the client is what remains inside a sizeable frame
// (4 pixels each side) under a caption bar of 23 pixels.
constexpr int kLeft = 198;
constexpr int kTop = 20;
constexpr int kOuterWidth = 758;
constexpr int kOuterHeight = 770;
constexpr int kBorder = 4;
constexpr int kCaption = 23;
// How long the window waits after a command before it empties the journal.
constexpr std::chrono::milliseconds kIdleBeforeCheckpoint{2000};
// How often the idle window looks whether another program changed the open database.
constexpr std::chrono::milliseconds kWatchInterval{400};
// Pixels a group box's frame takes at its right edge.
constexpr int kGroupFrame = 3;

template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <class Widget>
Widget* Placed(Widget* widget, const char* name, const QRect& rect)
{
    widget->setGeometry(rect);
    return Named(widget, name);
}

// A label sizes itself to its text, so no text is ever cut.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The window was laid out for a narrower font than the one at hand may be: a label that would
// run into its group's frame draws its letters a little closer instead of losing its end.
void KeepInsideGroup(QLabel* label)
{
    const int room = label->parentWidget()->width() - kGroupFrame - label->x();
    const int excess = label->width() - room;
    if (excess <= 0) {
        return;
    }
    QFont closer = label->font();
    const auto letters = static_cast<qreal>(label->text().size());
    closer.setLetterSpacing(QFont::AbsoluteSpacing, -static_cast<qreal>(excess) / letters);
    label->setFont(closer);
    label->adjustSize();
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& rect)
{
    return Placed(new QLineEdit(parent), name, rect);
}

ComboBox* MakeCombo(QWidget* parent, const char* name, const QRect& rect)
{
    return Placed(new ComboBox(parent), name, rect);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    return Placed(new QPushButton(QString::fromUtf8(caption), parent), name, rect);
}

// A replace button: the retry glyph, hidden until an entry is loaded for replacement.
QPushButton* MakeReplaceButton(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    QPushButton* button = MakeButton(parent, name, caption, rect);
    button->setIcon(button->style()->standardIcon(QStyle::SP_BrowserReload));
    button->hide();
    return button;
}

GroupBox* MakeGroup(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    return Placed(new GroupBox(QString::fromUtf8(caption), parent), name, rect);
}

ListBox* MakeList(QWidget* parent, const char* name, const QRect& rect)
{
    return Placed(new ListBox(parent), name, rect);
}

// Captions carry their underlined letter after an ampersand, as Qt writes it.
QAction* AddItem(QMenu* menu, const char* name, const char* caption)
{
    return Named(menu->addAction(QString::fromUtf8(caption)), name);
}

QAction* AddSeparator(QMenu* menu, const char* name) { return Named(menu->addSeparator(), name); }

// A submenu of the menu bar or of a menu; `item` is its entry in the owner.
template <class Owner>
QMenu* AddSubmenu(Owner* owner, const char* name, const char* caption, QAction*& item)
{
    QMenu* submenu = owner->addMenu(QString::fromUtf8(caption));
    item = Named(submenu->menuAction(), name);
    return Named(submenu, (std::string(name) + "Menu").c_str());
}

// A list's pop-up menu opens where the list is right-clicked.
void AttachPopup(ListBox* list, QMenu* popup)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, popup,
                     [list, popup](const QPoint& pos) { popup->popup(list->viewport()->mapToGlobal(pos)); });
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    // The pop-up menus are windows of their own and take the window's font too.
    setAttribute(Qt::WA_WindowPropagation);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    BuildGroups(client);
    PageControl1 = Placed(new QTabWidget(client), "PageControl1", QRect(168, 0, 577, 713));
    BuildBrowsePage();
    BuildSearchPage();
    PageControl1->setCurrentWidget(TabSheet2);
    BuildMenus();
    StatusBar1 = Named(statusBar(), "StatusBar1");
    Label16 = Named(new QLabel(StatusBar1), "Label16");
    StatusBar1->addWidget(Label16, 1);
    Damage = new DamageWatch(Files, this);
    Damage->HousesWalked = [this](HouseNumbers& houses) {
        // Taken unless the window remembers the houses as they stand already, or the database
        // changed again while they were walked.
        const DatabaseStamp stamp = StampOf(Files);
        if (!RememberedHouses.Holds(stamp) && houses.Holds(stamp)) {
            RememberedHouses = std::move(houses);
        }
    };
    CheckpointTimer = new QTimer(this);
    CheckpointTimer->setObjectName(QStringLiteral("CheckpointTimer"));
    CheckpointTimer->setSingleShot(true);
    CheckpointTimer->setInterval(kIdleBeforeCheckpoint);
    connect(CheckpointTimer, &QTimer::timeout, this, [this] { CheckpointOpenDatabase(); });
    WatchTimer = new QTimer(this);
    WatchTimer->setObjectName(QStringLiteral("WatchTimer"));
    WatchTimer->setInterval(kWatchInterval);
    connect(WatchTimer, &QTimer::timeout, this, &TForm1::WatchForChanges);
    WatchTimer->start();
    BindEvents();
    SetTabOrder();
    // The window opens with the focus on the first control of the tab order.
    PageControl1->setFocus();

    new MenuBarKeys(this, MainMenu1);
    GrowWithTheWindow(client);

    move(kLeft, kTop);
    // The status line comes below the window as designed. Smaller, controls would be cut.
    resize(kOuterWidth - 2 * kBorder, kOuterHeight - 2 * kBorder - kCaption + StatusBar1->sizeHint().height());
    setMinimumSize(size());
}

void TForm1::GrowWithTheWindow(QWidget* client)
{
    // The client as designed: the window's designed frame less the menu bar.
    const QSize designed(kOuterWidth - 2 * kBorder, kOuterHeight - 2 * kBorder - kCaption - MainMenu1->sizeHint().height());
    auto* growing = new GrowingControls(client, designed);
    // The page control takes all the room gained; on its pages the four lists share the width
    // and the upper half of the height, the detail grid the lower half, the search grid all.
    growing->Add(PageControl1, {0, 4, 0, 4});
    growing->Add(ListBox1, {0, 1, 0, 2});
    growing->Add(ListBox2, {1, 2, 0, 2});
    growing->Add(ListBox3, {2, 3, 0, 2});
    growing->Add(ListBox4, {3, 4, 0, 2});
    growing->Add(StringGrid1, {0, 4, 2, 4});
    growing->Add(StringGrid2, {0, 4, 0, 4});
}

void TForm1::BuildGroups(QWidget* client)
{
    GroupBox1 = MakeGroup(client, "GroupBox1", "Район", QRect(8, 0, 161, 145));
    GroupBox2 = MakeGroup(client, "GroupBox2", "Жэк", QRect(8, 152, 161, 145));
    GroupBox3 = MakeGroup(client, "GroupBox3", "Улица", QRect(8, 304, 161, 145));
    GroupBox4 = MakeGroup(client, "GroupBox4", "Дом", QRect(8, 456, 161, 257));

    Label1 = MakeLabel(GroupBox1, "Label1", "Название района", 8, 16);
    Label2 = MakeLabel(GroupBox1, "Label2", "Количество микрорайонов", 8, 56);
    Edit1 = MakeEdit(GroupBox1, "Edit1", QRect(8, 32, 137, 21));
    Edit3 = MakeEdit(GroupBox1, "Edit3", QRect(8, 72, 137, 21));
    BitBtn1 = MakeReplaceButton(GroupBox1, "BitBtn1", "&Заменить", QRect(56, 104, 89, 25));
    Button1 = MakeButton(GroupBox1, "Button1", "Добавить", QRect(56, 104, 91, 25));

    Label3 = MakeLabel(GroupBox2, "Label3", "Название жэка", 8, 16);
    Label4 = MakeLabel(GroupBox2, "Label4", "годовой бютжет", 8, 56);
    BitBtn2 = MakeReplaceButton(GroupBox2, "BitBtn2", "& Заменить", QRect(56, 104, 89, 25));
    Edit2 = MakeEdit(GroupBox2, "Edit2", QRect(8, 32, 137, 21));
    ComboBox2 = MakeCombo(GroupBox2, "ComboBox2", QRect(8, 72, 137, 21));
    Button2 = MakeButton(GroupBox2, "Button2", "Добавить", QRect(56, 104, 89, 25));

    Label5 = MakeLabel(GroupBox3, "Label5", "Название улици", 8, 16);
    Label6 = MakeLabel(GroupBox3, "Label6", "Длинна улици", 8, 56);
    Edit4 = MakeEdit(GroupBox3, "Edit4", QRect(8, 32, 137, 21));
    Edit5 = MakeEdit(GroupBox3, "Edit5", QRect(8, 72, 137, 21));
    BitBtn3 = MakeReplaceButton(GroupBox3, "BitBtn3", "&Заменить", QRect(56, 104, 89, 25));
    Button3 = MakeButton(GroupBox3, "Button3", "Добавить", QRect(56, 104, 89, 25));

    Label7 = MakeLabel(GroupBox4, "Label7", "Номер дома", 8, 16);
    Label8 = MakeLabel(GroupBox4, "Label8", "Вид дома", 8, 56);
    Label9 = MakeLabel(GroupBox4, "Label9", "Год постройки", 8, 96);
    Label10 = MakeLabel(GroupBox4, "Label10", "Количество квартир", 8, 136);
    Label11 = MakeLabel(GroupBox4, "Label11", "Количество этажей", 8, 176);
    BitBtn4 = MakeReplaceButton(GroupBox4, "BitBtn4", "&Заменить", QRect(56, 224, 89, 25));
    ComboBox1 = MakeCombo(GroupBox4, "ComboBox1", QRect(8, 32, 137, 21));
    ComboBox3 = MakeCombo(GroupBox4, "ComboBox3", QRect(8, 72, 137, 21));
    ComboBox4 = MakeCombo(GroupBox4, "ComboBox4", QRect(8, 112, 137, 21));
    Edit6 = MakeEdit(GroupBox4, "Edit6", QRect(8, 152, 137, 21));
    Edit7 = MakeEdit(GroupBox4, "Edit7", QRect(8, 192, 137, 21));
    Button4 = MakeButton(GroupBox4, "Button4", "Добавить", QRect(56, 224, 91, 25));

    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11}) {
        KeepInsideGroup(label);
    }
}

void TForm1::BuildBrowsePage()
{
    TabSheet1 = Named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("мультисписок"));
    // Created (and tabbed through) in this order; on screen they stand 1, 2, 3, 4.
    ListBox1 = MakeList(TabSheet1, "ListBox1", QRect(8, 8, 137, 305));
    ListBox4 = MakeList(TabSheet1, "ListBox4", QRect(440, 8, 137, 305));
    ListBox3 = MakeList(TabSheet1, "ListBox3", QRect(296, 8, 137, 305));
    ListBox2 = MakeList(TabSheet1, "ListBox2", QRect(152, 8, 137, 305));
    StringGrid1 = Placed(new StringGrid(TabSheet1), "StringGrid1", QRect(9, 320, 560, 353));
}

void TForm1::BuildSearchPage()
{
    TabSheet2 = Named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet2, QStringLiteral("поиск"));
    Label12 = MakeLabel(TabSheet2, "Label12", "Название района", 16, 8);
    Label13 = MakeLabel(TabSheet2, "Label13", "Название жэка", 16, 64);
    Label14 = MakeLabel(TabSheet2, "Label14", "Название улици", 16, 112);
    Label15 = MakeLabel(TabSheet2, "Label15", "Номер дома", 16, 160);
    Edit8 = MakeEdit(TabSheet2, "Edit8", QRect(64, 32, 193, 21));
    Edit9 = MakeEdit(TabSheet2, "Edit9", QRect(64, 88, 193, 21));
    Edit10 = MakeEdit(TabSheet2, "Edit10", QRect(64, 136, 193, 21));
    Edit11 = MakeEdit(TabSheet2, "Edit11", QRect(64, 184, 193, 21));
    StringGrid2 = Placed(new StringGrid(TabSheet2), "StringGrid2", QRect(0, 224, 561, 457));
    RadioGroup1 = Placed(new RadioGroup(QStringLiteral("Меню вывода"),
                                        {QStringLiteral("Вывести доп поля"), QStringLiteral("Вивод только названий")},
                                        TabSheet2),
                         "RadioGroup1", QRect(304, 8, 249, 73));
    CheckBox1 = Placed(new QCheckBox(QStringLiteral("Искать по части слова"), TabSheet2), "CheckBox1",
                       QRect(304, 96, 249, 21));
    Button5 = MakeButton(TabSheet2, "Button5", "Начать поиск", QRect(288, 168, 273, 33));
}

void TForm1::BuildMenus()
{
    MainMenu1 = Named(menuBar(), "MainMenu1");

    N1Menu = AddSubmenu(MainMenu1, "N1", "&Файл", N1);
    N2 = AddItem(N1Menu, "N2", "&Создать");
    N3 = AddItem(N1Menu, "N3", "&Открыть");
    N4 = AddItem(N1Menu, "N4", "Сохранить &как");
    N41 = AddItem(N1Menu, "N41", "Сохранить ко&пию…");
    N40 = AddItem(N1Menu, "N40", "О&бновить");
    N40->setShortcut(QKeySequence(Qt::Key_F5));
    N5 = AddSeparator(N1Menu, "N5");
    N6 = AddItem(N1Menu, "N6", "&Выход");

    N7Menu = AddSubmenu(MainMenu1, "N7", "&Правка", N7);
    N37 = AddItem(N7Menu, "N37", "&Отменить");
    N37->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    N38 = AddItem(N7Menu, "N38", "&Вернуть");
    N38->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    N37->setEnabled(false);
    N38->setEnabled(false);
    N43 = AddSeparator(N7Menu, "N43");
    N8Menu = AddSubmenu(N7Menu, "N8", "&Добавить", N8);
    N13 = AddItem(N8Menu, "N13", "&район");
    N14 = AddItem(N8Menu, "N14", "&жэк");
    N15 = AddItem(N8Menu, "N15", "&улицу");
    N16 = AddItem(N8Menu, "N16", "&дом");
    N9Menu = AddSubmenu(N7Menu, "N9", "&Удалить", N9);
    N17 = AddItem(N9Menu, "N17", "&район");
    N18 = AddItem(N9Menu, "N18", "&жэк");
    N19 = AddItem(N9Menu, "N19", "&улицу");
    N20 = AddItem(N9Menu, "N20", "&дом");
    N10Menu = AddSubmenu(N7Menu, "N10", "&Замена", N10);
    N21 = AddItem(N10Menu, "N21", "&район");
    N22 = AddItem(N10Menu, "N22", "&жэк");
    N23 = AddItem(N10Menu, "N23", "&улицу");
    N24 = AddItem(N10Menu, "N24", "&дом");
    N11 = AddSeparator(N7Menu, "N11");
    N12 = AddItem(N7Menu, "N12", "&Поиск");

    N42Menu = AddSubmenu(MainMenu1, "N42", "О&тчёт", N42);
    N39 = AddItem(N42Menu, "N39", "&Жилой фонд…");

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    N25 = AddItem(PopupMenu1, "N25", "Добавить");
    N26 = AddItem(PopupMenu1, "N26", "Удалить");
    N27 = AddItem(PopupMenu1, "N27", "Заменить");
    PopupMenu2 = Named(new QMenu(this), "PopupMenu2");
    N28 = AddItem(PopupMenu2, "N28", "Добавит ");
    N29 = AddItem(PopupMenu2, "N29", "Удалить");
    N30 = AddItem(PopupMenu2, "N30", "Заменить");
    PopupMenu3 = Named(new QMenu(this), "PopupMenu3");
    N31 = AddItem(PopupMenu3, "N31", "Добавить");
    N32 = AddItem(PopupMenu3, "N32", "Удалить");
    N33 = AddItem(PopupMenu3, "N33", "Заменить");
    PopupMenu4 = Named(new QMenu(this), "PopupMenu4");
    N34 = AddItem(PopupMenu4, "N34", "Добавить");
    N35 = AddItem(PopupMenu4, "N35", "Удалить");
    N36 = AddItem(PopupMenu4, "N36", "Заменить");
    PopupMenu5 = Named(new QMenu(this), "PopupMenu5");
    N44 = AddItem(PopupMenu5, "N44", "&Копировать");
    N45 = AddItem(PopupMenu5, "N45", "&Сохранить как CSV…");
    PopupMenu6 = Named(new QMenu(this), "PopupMenu6");
    N46 = AddItem(PopupMenu6, "N46", "&Копировать");
    N47 = AddItem(PopupMenu6, "N47", "&Сохранить как CSV…");
    AttachGridPopup(StringGrid1, PopupMenu5, N44, N45);
    AttachGridPopup(StringGrid2, PopupMenu6, N46, N47);
    AttachPopup(ListBox1, PopupMenu1);
    AttachPopup(ListBox2, PopupMenu2);
    AttachPopup(ListBox3, PopupMenu3);
    AttachPopup(ListBox4, PopupMenu4);
}

void TForm1::AttachGridPopup(StringGrid* grid, QMenu* popup, QAction* copy, QAction* save)
{
    new GridMouseAids(grid);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, popup,
            [grid, popup](const QPoint& pos) { popup->popup(grid->viewport()->mapToGlobal(pos)); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(copy);
    connect(copy, &QAction::triggered, this, [grid] {
        Dispatch([grid] { QGuiApplication::clipboard()->setText(SelectedCellsAsLines(grid)); });
    });
    connect(save, &QAction::triggered, this, [this, grid] {
        Dispatch([this, grid] {
            const auto path = AskWhereToSave(this, QStringLiteral("Сохранить как CSV"),
                                             QStringLiteral("CSV (*.csv);;Все файлы (*)"), QStringLiteral("csv"));
            if (path) {
                SaveGridAsCsv(grid, *path);
            }
        });
    });
}

TForm1::~TForm1() { CheckpointOpenDatabase(); }

void TForm1::CheckpointOpenDatabase(bool always)
{
    if (!Files.DistrictFile.IsNamed() || (!always && Files.OwnChanges == CheckpointedChanges)) {
        return;
    }
    try {
        // Emptying the journal changes the stamp; another program's change before it must
        // still be seen.
        const bool caughtUp = !ChangedByOthers();
        if (CheckpointDatabase(Files)) {
            CheckpointedChanges = Files.OwnChanges;
        }
        if (caughtUp) {
            const DatabaseStamp before = KnownStamp;
            KnownStamp = StampOf(Files);
            RememberedHouses.Restamp(before, KnownStamp);
        }
    } catch (const std::exception&) {
        // The journal keeps every change; the next command meets the failure and reports it.
    }
}

void TForm1::BindEvents()
{
    const auto bind = [this](const auto* sender, auto signal, void (TForm1::*handler)(), Reach reach) {
        connect(sender, signal, this, [this, handler, reach] { RunCommand(handler, reach); });
    };
    constexpr Reach R = Reach::Reads;
    constexpr Reach W = Reach::Writes;
    bind(N2, &QAction::triggered, &TForm1::N2Click, Reach::OpensAnother);
    bind(N3, &QAction::triggered, &TForm1::N3Click, Reach::OpensAnother);
    bind(N6, &QAction::triggered, &TForm1::N6Click, Reach::OpensAnother);
    bind(N37, &QAction::triggered, &TForm1::N37Click, W);
    bind(N38, &QAction::triggered, &TForm1::N38Click, W);
    bind(N13, &QAction::triggered, &TForm1::N13Click, W);
    bind(N14, &QAction::triggered, &TForm1::N14Click, W);
    bind(N15, &QAction::triggered, &TForm1::N15Click, W);
    bind(N16, &QAction::triggered, &TForm1::N16Click, W);
    bind(Button1, &QPushButton::clicked, &TForm1::N13Click, W);
    bind(Button2, &QPushButton::clicked, &TForm1::N14Click, W);
    bind(Button3, &QPushButton::clicked, &TForm1::N15Click, W);
    bind(Button4, &QPushButton::clicked, &TForm1::N16Click, W);
    bind(N17, &QAction::triggered, &TForm1::N17Click, W);
    bind(N18, &QAction::triggered, &TForm1::N18Click, W);
    bind(N19, &QAction::triggered, &TForm1::N19Click, W);
    bind(N20, &QAction::triggered, &TForm1::N20Click, W);
    bind(N21, &QAction::triggered, &TForm1::N21Click, R);
    bind(N22, &QAction::triggered, &TForm1::N22Click, R);
    bind(N23, &QAction::triggered, &TForm1::N23Click, R);
    bind(N24, &QAction::triggered, &TForm1::N24Click, R);
    bind(BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click, W);
    bind(BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click, W);
    bind(BitBtn3, &QPushButton::clicked, &TForm1::BitBtn3Click, W);
    bind(BitBtn4, &QPushButton::clicked, &TForm1::BitBtn4Click, W);
    bind(ListBox1, &ListBox::Clicked, &TForm1::ListBox1Click, R);
    bind(ListBox2, &ListBox::Clicked, &TForm1::ListBox2Click, R);
    bind(ListBox3, &ListBox::Clicked, &TForm1::ListBox3Click, R);
    bind(ListBox4, &ListBox::Clicked, &TForm1::ListBox4Click, R);
    bind(ComboBox1, &ComboBox::Entered, &TForm1::ComboBox1Enter, R);
    bind(ComboBox2, &ComboBox::Entered, &TForm1::ComboBox2Enter, R);
    bind(ComboBox3, &ComboBox::Entered, &TForm1::ComboBox3Enter, R);
    bind(ComboBox4, &ComboBox::Entered, &TForm1::ComboBox4Enter, R);
    bind(Button5, &QPushButton::clicked, &TForm1::Button5Click, R);
    bind(N39, &QAction::triggered, &TForm1::N39Click, R);
    bind(N40, &QAction::triggered, &TForm1::N40Click, R);
    bind(N41, &QAction::triggered, &TForm1::N41Click, R);
}

void TForm1::RunCommand(void (TForm1::*handler)(), Reach reach)
{
    // Every handler runs through Dispatch: an error ends the command, never the program.
    commandRunning_ = true;
    LostInCatchUp.reset();
    const auto ownChangesBefore = Files.OwnChanges;
    DatabaseStamp stampBefore;
    Dispatch([this, handler, reach, &stampBefore] {
        if (reach != Reach::OpensAnother) {
            auto lost = CatchUpWithOtherPrograms();
            stampBefore = KnownStamp;
            // A click acts on what it picked, whatever was selected below it before.
            if (reach == Reach::Writes) {
                LostInCatchUp = std::move(lost);
            }
        }
        try {
            (this->*handler)();
        } catch (const SelectionMismatch&) {
            // Another program changed the entry in the moment since the lists were caught up.
            RefreshFromDatabase();
            throw;
        }
    });
    if (reach != Reach::Reads && Files.DistrictFile.IsNamed()) {
        KnownStamp = StampOf(Files);
        if (Files.OwnChanges != ownChangesBefore) {
            // Another program's commit right after this command's is not this command's.
            KnownStamp.sequence = Files.LastChange.sequence;
        }
        if (Files.OwnChanges == ownChangesBefore + 1) {
            RememberedHouses.Follow(stampBefore, Files.LastChange, KnownStamp);
        }
    }
    LostInCatchUp.reset();
    commandRunning_ = false;
    CheckpointTimer->start();
}

void TForm1::SetTabOrder()
{
    // The page control first (the controls of its pages in their order), then the four groups.
    // The radio group takes its place as a whole, its items with it: left behind, it would pass
    // the focus on to its first item out of turn.
    RadioGroup1->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget*> chain = {
        PageControl1,
        ListBox1, ListBox4, ListBox3, ListBox2, StringGrid1,
        Edit8, Edit9, Edit10, Edit11, StringGrid2, RadioGroup1, CheckBox1, Button5,
        Edit1, Edit3, BitBtn1, Button1,
        BitBtn2, Edit2, ComboBox2, Button2,
        Edit4, Edit5, BitBtn3, Button3,
        BitBtn4, ComboBox1, ComboBox3, ComboBox4, Edit6, Edit7, Button4,
    };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
}

void TForm1::ShowReplaceButton(QPushButton* replace, QPushButton* add, bool shown)
{
    replace->setVisible(shown);
    if (shown) {
        replace->raise();
    } else {
        replace->stackUnder(add);
    }
}
