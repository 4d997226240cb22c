/*
 * Holds the main window to its design: tables of expected rectangles, parents and texts are
 * compared with the live controls, and further tests send keys, clicks and resizes and look at the
 * result. Each test gets its own form, already shown, so nothing carries over from one to the
 * next. The tables know controls by object name and reach them through Find, while other tests use
 * the form's members; one test ties the two ways together. The placement table serves twice, for
 * the window as it opens and for its return from a larger size.
 */
#include "platform/error_dispatch.h"
#include "app/form1.h"
#include "app/level_controls.h"
#include "platform/program_exit.h"
#include "platform/radio_group.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSet>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// googletest builds a new fixture for each TEST_F, so a test may resize the form, fill its fields
// or trigger its commands without cleaning up.
class WindowLayout : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on an
        // exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // A widget can only be constructed while a QApplication exists, so the application must be
    // there before googletest creates the fixture.
    TForm1 form;
};

// Both strings are object names, and a null parent stands for the form's central widget. The
// rectangle is x, y, width and height inside that parent: {8, 152, 161, 145} covers the rows 152
// to 296.
struct Placement {
    const char* name;
    const char* parent;
    QRect rect;
};

// Every control but the labels, which size themselves to their texts.
const Placement kPlacements[] = {
    {"GroupBox1", nullptr, {8, 0, 161, 145}},       {"GroupBox2", nullptr, {8, 152, 161, 145}},
    {"GroupBox3", nullptr, {8, 304, 161, 145}},     {"GroupBox4", nullptr, {8, 456, 161, 257}},
    {"PageControl1", nullptr, {168, 0, 577, 713}},  {"Edit1", "GroupBox1", {8, 32, 137, 21}},
    {"Edit3", "GroupBox1", {8, 72, 137, 21}},       {"BitBtn1", "GroupBox1", {56, 104, 89, 25}},
    {"Button1", "GroupBox1", {56, 104, 91, 25}},    {"BitBtn2", "GroupBox2", {56, 104, 89, 25}},
    {"Edit2", "GroupBox2", {8, 32, 137, 21}},       {"ComboBox2", "GroupBox2", {8, 72, 137, 21}},
    {"Button2", "GroupBox2", {56, 104, 89, 25}},    {"Edit4", "GroupBox3", {8, 32, 137, 21}},
    {"Edit5", "GroupBox3", {8, 72, 137, 21}},       {"BitBtn3", "GroupBox3", {56, 104, 89, 25}},
    {"Button3", "GroupBox3", {56, 104, 89, 25}},    {"BitBtn4", "GroupBox4", {56, 224, 89, 25}},
    {"ComboBox1", "GroupBox4", {8, 32, 137, 21}},   {"ComboBox3", "GroupBox4", {8, 72, 137, 21}},
    {"ComboBox4", "GroupBox4", {8, 112, 137, 21}},  {"Edit6", "GroupBox4", {8, 152, 137, 21}},
    {"Edit7", "GroupBox4", {8, 192, 137, 21}},      {"Button4", "GroupBox4", {56, 224, 91, 25}},
    {"ListBox1", "TabSheet1", {8, 8, 137, 305}},    {"ListBox4", "TabSheet1", {440, 8, 137, 305}},
    {"ListBox3", "TabSheet1", {296, 8, 137, 305}},  {"ListBox2", "TabSheet1", {152, 8, 137, 305}},
    {"StringGrid1", "TabSheet1", {9, 320, 560, 353}}, {"Edit8", "TabSheet2", {64, 32, 193, 21}},
    {"Edit9", "TabSheet2", {64, 88, 193, 21}},      {"Edit10", "TabSheet2", {64, 136, 193, 21}},
    {"Edit11", "TabSheet2", {64, 184, 193, 21}},    {"StringGrid2", "TabSheet2", {0, 224, 561, 457}},
    {"RadioGroup1", "TabSheet2", {304, 8, 249, 73}}, {"Button5", "TabSheet2", {288, 168, 273, 33}},
    {"CheckBox1", "TabSheet2", {304, 96, 249, 21}},
};

// Only the top left corner is fixed, since the width depends on the font. The text is UTF-8 and is
// compared letter for letter, so a caption changed in the window must be changed here too.
struct LabelPlacement {
    const char* name;
    const char* parent;
    QPoint topLeft;
    const char* text;
};

const LabelPlacement kLabels[] = {
    {"Label1", "GroupBox1", {8, 16}, "Название района"},   {"Label2", "GroupBox1", {8, 56}, "Количество микрорайонов"},
    {"Label3", "GroupBox2", {8, 16}, "Название жэка"},     {"Label4", "GroupBox2", {8, 56}, "годовой бютжет"},
    {"Label5", "GroupBox3", {8, 16}, "Название улици"},    {"Label6", "GroupBox3", {8, 56}, "Длинна улици"},
    {"Label7", "GroupBox4", {8, 16}, "Номер дома"},        {"Label8", "GroupBox4", {8, 56}, "Вид дома"},
    {"Label9", "GroupBox4", {8, 96}, "Год постройки"},     {"Label10", "GroupBox4", {8, 136}, "Количество квартир"},
    {"Label11", "GroupBox4", {8, 176}, "Количество этажей"}, {"Label12", "TabSheet2", {16, 8}, "Название района"},
    {"Label13", "TabSheet2", {16, 64}, "Название жэка"},   {"Label14", "TabSheet2", {16, 112}, "Название улици"},
    {"Label15", "TabSheet2", {16, 160}, "Номер дома"},
};

// Searches the whole tree below the form, not only its direct children, and gives null unless one
// object has both the name and the type T.
template <class T>
T* Find(const TForm1& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

// Separators are listed by object name like other items, so the result lines up, place by place,
// with that of Captions.
QStringList Names(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* action : actions) {
        names << action->objectName();
    }
    return names;
}

// A separator becomes "-" to keep its place in the list. Blanks are kept, so a caption that ends
// in one must be expected with it.
QStringList Captions(const QList<QAction*>& actions)
{
    QStringList captions;
    for (const QAction* action : actions) {
        // The texts as shown: the ampersand only underlines the letter after it.
        captions << (action->isSeparator() ? QStringLiteral("-") : QString(action->text()).remove(QLatin1Char('&')));
    }
    return captions;
}

} // namespace

TEST_F(WindowLayout, TheWindowItself)
{
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.windowTitle(), "Form1");
    // pos() counts from the corner of the window's frame, while width() and height() below leave
    // the frame out.
    EXPECT_EQ(form.pos(), QPoint(198, 20));
    // The client inside the designed 758 x 770 frame, with the status line below; the controls
    // need 713 pixels under the menu.
    EXPECT_EQ(form.width(), 750);
    // The status line's height depends on style and font, so it is read from the window and not
    // written as a number.
    EXPECT_EQ(form.height(), 739 + form.StatusBar1->height());
    // The window opens at its smallest size and can only grow; the resize test uses minimumSize()
    // to come back to the design.
    EXPECT_EQ(form.minimumSize(), form.size());
    // GroupBox4 starts at 456 and is 257 high, so its lower edge lies at 713, level with that of
    // PageControl1.
    EXPECT_GE(form.centralWidget()->height(), 713);
    EXPECT_EQ(form.font().pointSize(), 8);
}

TEST_F(WindowLayout, ControlsStandWhereTheyWereDesigned)
{
    for (const Placement& placement : kPlacements) {
        QWidget* widget = Find<QWidget>(form, placement.name);
        // The following lines use the pointer, so a missing control ends the test here; a wrong
        // rectangle or parent is only noted and the loop goes on.
        ASSERT_NE(widget, nullptr) << placement.name;
        EXPECT_EQ(widget->geometry(), placement.rect) << placement.name;
        // Geometry is relative to the parent, so the right rectangle in the wrong parent would
        // still put the control in the wrong place.
        const QWidget* parent = placement.parent ? Find<QWidget>(form, placement.parent) : form.centralWidget();
        EXPECT_EQ(widget->parentWidget(), parent) << placement.name;
    }
}

TEST_F(WindowLayout, LabelsShowTheirWholeTexts)
{
    for (const LabelPlacement& placement : kLabels) {
        const QLabel* label = Find<QLabel>(form, placement.name);
        ASSERT_NE(label, nullptr) << placement.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(placement.text)) << placement.name;
        EXPECT_EQ(label->pos(), placement.topLeft) << placement.name;
        EXPECT_EQ(label->parentWidget(), Find<QWidget>(form, placement.parent)) << placement.name;
        // A label narrower than the advance of its text would cut the last letters off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << placement.name;
        // right() is the last column inside the rectangle, x + width - 1. In a group 161 wide, a
        // label at x = 8 may be up to 153 wide, which puts its right() at 160.
        EXPECT_LE(label->geometry().right(), label->parentWidget()->width() - 1) << placement.name;
    }
}

// Takes samples of the control types. Asking for the type as well as the name shows that the
// object carrying the name is the very one the member points to.
TEST_F(WindowLayout, MembersAreTheNamedControls)
{
    EXPECT_EQ(Find<QLineEdit>(form, "Edit5"), form.Edit5);
    EXPECT_EQ(Find<ListBox>(form, "ListBox3"), form.ListBox3);
    EXPECT_EQ(Find<StringGrid>(form, "StringGrid2"), form.StringGrid2);
    EXPECT_EQ(Find<RadioGroup>(form, "RadioGroup1"), form.RadioGroup1);
    EXPECT_EQ(Find<ComboBox>(form, "ComboBox4"), form.ComboBox4);
    EXPECT_EQ(Find<QPushButton>(form, "BitBtn2"), form.BitBtn2);
    EXPECT_EQ(Find<QMenuBar>(form, "MainMenu1"), form.MainMenu1);
    EXPECT_EQ(Find<QMenu>(form, "PopupMenu2"), form.PopupMenu2);
    EXPECT_EQ(Find<QAction>(form, "N17"), form.N17);
    EXPECT_EQ(Find<QAction>(form, "N8"), form.N8);
    EXPECT_EQ(Find<QLabel>(form, "Label15"), form.Label15);
    EXPECT_EQ(Find<QWidget>(form, "TabSheet1"), form.TabSheet1);
}

TEST_F(WindowLayout, Captions)
{
    EXPECT_EQ(form.GroupBox1->title(), QString::fromUtf8("Район"));
    EXPECT_EQ(form.GroupBox2->title(), QString::fromUtf8("Жэк"));
    EXPECT_EQ(form.GroupBox3->title(), QString::fromUtf8("Улица"));
    EXPECT_EQ(form.GroupBox4->title(), QString::fromUtf8("Дом"));
    for (const QPushButton* add : {form.Button1, form.Button2, form.Button3, form.Button4}) {
        EXPECT_EQ(add->text(), QString::fromUtf8("Добавить"));
    }
    for (const QPushButton* replace : {form.BitBtn1, form.BitBtn3, form.BitBtn4}) {
        EXPECT_EQ(replace->text(), QString::fromUtf8("&Заменить"));
        EXPECT_FALSE(replace->icon().isNull());
    }
    // Here a blank follows the ampersand, so this button is compared on its own and not in the
    // loop above.
    EXPECT_EQ(form.BitBtn2->text(), QString::fromUtf8("& Заменить"));
    EXPECT_EQ(form.Button5->text(), QString::fromUtf8("Начать поиск"));
    EXPECT_EQ(form.PageControl1->tabText(0), QString::fromUtf8("мультисписок"));
    EXPECT_EQ(form.PageControl1->tabText(1), QString::fromUtf8("поиск"));
    EXPECT_EQ(form.PageControl1->widget(0), form.TabSheet1);
    EXPECT_EQ(form.PageControl1->widget(1), form.TabSheet2);
    EXPECT_EQ(form.RadioGroup1->title(), QString::fromUtf8("Меню вывода"));
    // Ends the test before Item(0) and Item(1) are asked of a group with another number of items.
    ASSERT_EQ(form.RadioGroup1->ItemCount(), 2);
    EXPECT_EQ(form.RadioGroup1->Item(0)->text(), QString::fromUtf8("Вывести доп поля"));
    EXPECT_EQ(form.RadioGroup1->Item(1)->text(), QString::fromUtf8("Вивод только названий"));
}

// Names and captions are compared as whole lists, so an item added, removed or moved fails the
// test. The lists give the order on the screen, which does not follow the numbers: N41 and N40
// stand before N5, which is a separator.
TEST_F(WindowLayout, MenusAndPopups)
{
    EXPECT_EQ(Names(form.MainMenu1->actions()), QStringList({"N1", "N7", "N42"}));
    EXPECT_EQ(Captions(form.MainMenu1->actions()), QStringList({"Файл", "Правка", "Отчёт"}));
    EXPECT_EQ(Names(form.N1Menu->actions()), QStringList({"N2", "N3", "N4", "N41", "N40", "N5", "N6"}));
    EXPECT_EQ(Captions(form.N1Menu->actions()),
              QStringList({"Создать", "Открыть", "Сохранить как", "Сохранить копию…", "Обновить", "-", "Выход"}));
    EXPECT_EQ(Names(form.N7Menu->actions()), QStringList({"N37", "N38", "N43", "N8", "N9", "N10", "N11", "N12"}));
    EXPECT_EQ(Captions(form.N7Menu->actions()),
              QStringList({"Отменить", "Вернуть", "-", "Добавить", "Удалить", "Замена", "-", "Поиск"}));
    const QStringList levels = {"район", "жэк", "улицу", "дом"};
    // The link from the item to its submenu is checked apart from the contents, because a
    // correctly filled menu that hangs on no item could not be opened.
    EXPECT_EQ(form.N8->menu(), form.N8Menu);
    EXPECT_EQ(Names(form.N8Menu->actions()), QStringList({"N13", "N14", "N15", "N16"}));
    EXPECT_EQ(Captions(form.N8Menu->actions()), levels);
    EXPECT_EQ(form.N9->menu(), form.N9Menu);
    EXPECT_EQ(Names(form.N9Menu->actions()), QStringList({"N17", "N18", "N19", "N20"}));
    EXPECT_EQ(Captions(form.N9Menu->actions()), levels);
    EXPECT_EQ(form.N10->menu(), form.N10Menu);
    EXPECT_EQ(Names(form.N10Menu->actions()), QStringList({"N21", "N22", "N23", "N24"}));
    EXPECT_EQ(Captions(form.N10Menu->actions()), levels);

    EXPECT_EQ(Names(form.PopupMenu1->actions()), QStringList({"N25", "N26", "N27"}));
    EXPECT_EQ(Captions(form.PopupMenu1->actions()), QStringList({"Добавить", "Удалить", "Заменить"}));
    EXPECT_EQ(Names(form.PopupMenu2->actions()), QStringList({"N28", "N29", "N30"}));
    // The blank after the first caption is part of the expected text.
    EXPECT_EQ(Captions(form.PopupMenu2->actions()), QStringList({"Добавит ", "Удалить", "Заменить"}));
    EXPECT_EQ(Names(form.PopupMenu3->actions()), QStringList({"N31", "N32", "N33"}));
    EXPECT_EQ(Names(form.PopupMenu4->actions()), QStringList({"N34", "N35", "N36"}));
    EXPECT_EQ(Captions(form.PopupMenu4->actions()), QStringList({"Добавить", "Удалить", "Заменить"}));

    // Only the items the window gained later ("Отменить", "Вернуть", "Обновить" and the grids'
    // "Копировать") carry shortcuts.
    for (const QAction* action : form.findChildren<QAction*>()) {
        // The items left out here are not required to have a shortcut; the loop only forbids one
        // on the other actions, those of the popup menus included.
        if (action != form.N37 && action != form.N38 && action != form.N40 && action != form.N44 &&
            action != form.N46) {
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
        }
    }
}

TEST_F(WindowLayout, EveryMenuItemHasItsOwnUnderlinedLetter)
{
    for (const QMenu* menu : form.findChildren<QMenu*>()) {
        // The popup menus are told apart by their object names, so a new menu whose name starts
        // otherwise falls under the rule of underlined letters.
        if (menu->objectName().startsWith(QStringLiteral("PopupMenu"))) {
            continue;
        }
        // Starts empty for each menu: two menus may use the same letter, two items of one menu may
        // not.
        QList<QChar> letters;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            const QString text = action->text();
            // One ampersand exactly also makes sure that indexOf below finds a position.
            ASSERT_EQ(text.count(QLatin1Char('&')), 1) << text.toStdString();
            // Lower case makes "Д" and "д" the same letter, as they are the same key. In a text
            // such as "&Файл" the ampersand is at 0, so the letter at 1 is taken and kept as "ф".
            const QChar letter = text.at(text.indexOf(QLatin1Char('&')) + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
            letters << letter;
        }
    }
    // A menu bar is not a QMenu, so the loop above does not meet its items and they are gathered
    // here.
    QList<QChar> bar;
    for (const QAction* action : form.MainMenu1->actions()) {
        const QString text = action->text();
        ASSERT_EQ(text.count(QLatin1Char('&')), 1) << text.toStdString();
        bar << text.at(text.indexOf(QLatin1Char('&')) + 1).toLower();
    }
    // A set drops repeated letters, so its size equals the list's only if no letter occurs twice.
    EXPECT_EQ(QSet<QChar>(bar.begin(), bar.end()).size(), bar.size());
}

TEST_F(WindowLayout, F10AndAltAloneOpenTheFirstMenuFromAnyControl)
{
    form.activateWindow();
    // A control gets the keyboard focus only in the active window, so the keys must wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit8->setFocus();
    QTest::keyClick(form.Edit8, Qt::Key_F10);
    // Polls while events are handled, because the menu need not be open yet when keyClick returns.
    QTRY_VERIFY(form.N1Menu->isVisible());
    form.N1Menu->close();
    // The menu must be gone before the next part, or the check after Alt would find it still open
    // from F10.
    QTRY_VERIFY(!form.N1Menu->isVisible());

    form.Edit1->setFocus();
    // Press and release are sent apart, because Alt counts as pressed alone only if no other key
    // comes between them, as X does further down.
    QTest::keyPress(form.Edit1, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(form.Edit1, Qt::Key_Alt);
    QTRY_VERIFY(form.N1Menu->isVisible());
    form.N1Menu->close();
    QTRY_VERIFY(!form.N1Menu->isVisible());

    // Alt as part of a combination opens nothing.
    QTest::keyPress(form.Edit1, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(form.Edit1, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(form.Edit1, Qt::Key_Alt);
    // No event tells that a menu stayed closed, so the test gives a late one 50 ms to appear
    // before it looks.
    QTest::qWait(50);
    EXPECT_FALSE(form.N1Menu->isVisible());
}

TEST_F(WindowLayout, AWindowMadeLargerGrowsTheListsAndGridsAndKeepsTheGroups)
{
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    // The result is used without a null check, so the names passed in must belong to existing
    // controls.
    const auto rectOf = [this](const char* name) { return Find<QWidget>(form, name)->geometry(); };
    form.resize(form.width() + 400, form.height() + 200);
    // The new size reaches the controls through events, so the first rectangle is polled; the
    // others are read once it is right.
    QTRY_COMPARE(rectOf("PageControl1"), QRect(168, 0, 577 + 400, 713 + 200));
    // The 400 extra columns are shared by four lists, 100 each, and each list also moves by what
    // those to its left have gained: ListBox3 goes from 296 to 496. The 200 extra rows are split
    // between the lists and StringGrid1, 100 each, while StringGrid2 takes all 200 on its own
    // page.
    EXPECT_EQ(rectOf("ListBox1"), QRect(8, 8, 137 + 100, 305 + 100));
    EXPECT_EQ(rectOf("ListBox2"), QRect(152 + 100, 8, 137 + 100, 305 + 100));
    EXPECT_EQ(rectOf("ListBox3"), QRect(296 + 200, 8, 137 + 100, 305 + 100));
    EXPECT_EQ(rectOf("ListBox4"), QRect(440 + 300, 8, 137 + 100, 305 + 100));
    EXPECT_EQ(rectOf("StringGrid1"), QRect(9, 320 + 100, 560 + 400, 353 + 100));
    EXPECT_EQ(rectOf("StringGrid2"), QRect(0, 224, 561 + 400, 457 + 200));
    for (const char* fixed : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "RadioGroup1", "Button5", "CheckBox1"}) {
        // Names are compared as std::string because == on two char pointers would compare
        // addresses. The iterator is used at once, so a name added to the loop needs a row in
        // kPlacements.
        const auto designed = std::find_if(std::begin(kPlacements), std::end(kPlacements),
                                           [fixed](const Placement& p) { return std::string(p.name) == fixed; });
        EXPECT_EQ(rectOf(fixed), designed->rect) << fixed;
    }
    // Back to the designed size, everything is where it was designed; smaller it cannot go.
    form.resize(form.minimumSize());
    QTRY_COMPARE(rectOf("PageControl1"), QRect(168, 0, 577, 713));
    for (const Placement& placement : kPlacements) {
        EXPECT_EQ(rectOf(placement.name), placement.rect) << placement.name;
    }
    // resize() raises a request below the minimum to the minimum, so 300 x 200 leaves the window
    // as it was.
    form.resize(300, 200);
    EXPECT_EQ(form.size(), form.minimumSize());
}

TEST_F(WindowLayout, ARightClickOnAListOpensItsPopup)
{
    const std::pair<ListBox*, QMenu*> pairs[] = {{form.ListBox1, form.PopupMenu1}, {form.ListBox2, form.PopupMenu2},
                                                 {form.ListBox3, form.PopupMenu3}, {form.ListBox4, form.PopupMenu4}};
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    for (const auto& [list, popup] : pairs) {
        // The signal is emitted directly in place of a mouse click. Its handler must open the
        // popup without waiting for it to close, or the next line would not run while it is
        // visible.
        emit list->customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(popup->isVisible()) << popup->objectName().toStdString();
        popup->close();
    }
}

TEST_F(WindowLayout, StartState)
{
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    for (const QPushButton* replace : {form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn4}) {
        // isHidden() tells whether the button itself is hidden, whatever its parents are;
        // isVisible() would also be false inside a hidden parent.
        EXPECT_TRUE(replace->isHidden());
    }
    for (const QPushButton* add : {form.Button1, form.Button2, form.Button3, form.Button4}) {
        EXPECT_FALSE(add->isHidden());
    }
    for (const StringGrid* grid : {form.StringGrid1, form.StringGrid2}) {
        EXPECT_EQ(grid->ColCount(), 5);
        EXPECT_EQ(grid->RowCount(), 5);
        EXPECT_EQ(grid->FixedRows(), 1);
        EXPECT_EQ(grid->DefaultColWidth(), 100);
    }
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), -1);
    for (const ListBox* list : {form.ListBox1, form.ListBox2, form.ListBox3, form.ListBox4}) {
        EXPECT_EQ(list->Count(), 0);
    }
    // The search goes through nested widgets too, so it includes the line edits inside editable
    // combo boxes.
    for (const QLineEdit* edit : form.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    }
    for (const ComboBox* combo : {form.ComboBox1, form.ComboBox2, form.ComboBox3, form.ComboBox4}) {
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->count(), 0);
    }
    // The command test below depends on this state, as it expects the first file access to fail.
    EXPECT_FALSE(form.Files.DistrictFile.IsNamed());
    EXPECT_FALSE(form.Files.HouseFile.IsOpen());
}

// Siblings stack in the order of children(), the last one in front. BitBtn1 before Button1
// therefore means that the add button covers the replace button at the same spot until the latter
// is raised.
TEST_F(WindowLayout, CreationOrderWithinTheGroups)
{
    const auto order = [](const QWidget* parent) {
        QStringList names;
        for (const QObject* child : parent->children()) {
            // Leaves out layouts and other objects that are not widgets, and helper widgets
            // without a name.
            if (child->isWidgetType() && !child->objectName().isEmpty()) {
                names << child->objectName();
            }
        }
        return names;
    };
    EXPECT_EQ(order(form.GroupBox1), QStringList({"Label1", "Label2", "Edit1", "Edit3", "BitBtn1", "Button1"}));
    EXPECT_EQ(order(form.GroupBox2), QStringList({"Label3", "Label4", "BitBtn2", "Edit2", "ComboBox2", "Button2"}));
    EXPECT_EQ(order(form.GroupBox4), QStringList({"Label7", "Label8", "Label9", "Label10", "Label11", "BitBtn4",
                                                  "ComboBox1", "ComboBox3", "ComboBox4", "Edit6", "Edit7", "Button4"}));
    EXPECT_EQ(order(form.TabSheet1), QStringList({"ListBox1", "ListBox4", "ListBox3", "ListBox2", "StringGrid1"}));
}

TEST_F(WindowLayout, TabOrder)
{
    // The order in which Tab reaches the named controls, each control once.
    const QList<QWidget*> expected = {
        form.PageControl1, form.ListBox1, form.ListBox4, form.ListBox3, form.ListBox2, form.StringGrid1,
        form.Edit8, form.Edit9, form.Edit10, form.Edit11, form.StringGrid2, form.RadioGroup1->Item(0),
        form.RadioGroup1->Item(1), form.Button5, form.Edit1, form.Edit3, form.BitBtn1, form.Button1,
        form.BitBtn2, form.Edit2, form.ComboBox2, form.Button2, form.Edit4, form.Edit5, form.BitBtn3,
        form.Button3, form.BitBtn4, form.ComboBox1, form.ComboBox3, form.ComboBox4, form.Edit6, form.Edit7,
        form.Button4,
    };
    QList<QWidget*> reached;
    // The tab bar takes the focus for the page control, so the walk starts at that proxy, and the
    // loop counts it as PageControl1.
    QWidget* start = form.PageControl1->focusProxy() ? form.PageControl1->focusProxy() : form.PageControl1;
    QWidget* widget = start;
    do {
        QWidget* named = widget == start ? form.PageControl1 : widget;
        // The focus chain also holds inner widgets, such as viewports, which are passed over. It
        // includes hidden widgets as well, so the controls of both pages and the hidden replace
        // buttons appear in one walk.
        if (expected.contains(named) && !reached.contains(named)) {
            reached << named;
        }
        // The chain is a ring, so the walk ends when it is back at its start. As it also begins
        // there, the condition can only be tested after the first step.
        widget = widget->nextInFocusChain();
    } while (widget != start);
    EXPECT_EQ(reached, expected);
}

TEST_F(WindowLayout, TabFromTheSearchPageReachesTheGroups)
{
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Button5->setFocus();
    // Button5 is the last stop on the search page. Real key presses skip hidden controls, which
    // the walk along the chain does not.
    QTest::keyClick(form.Button5, Qt::Key_Tab);
    EXPECT_TRUE(form.Edit1->hasFocus());
    form.Edit8->setFocus();
    QTest::keyClick(form.Edit8, Qt::Key_Tab);
    EXPECT_TRUE(form.Edit9->hasFocus());
}

TEST_F(WindowLayout, AShownReplaceButtonStandsInFrontOfTheAddButton)
{
    const std::pair<QPushButton*, QPushButton*> groups[] = {{form.BitBtn1, form.Button1}, {form.BitBtn2, form.Button2},
                                                            {form.BitBtn3, form.Button3}, {form.BitBtn4, form.Button4}};
    for (const auto& [replace, add] : groups) {
        QWidget* group = replace->parentWidget();
        // The buttons of a pair overlap, so this point lies in both. For BitBtn1 at {56, 104, 89,
        // 25} it is (100, 116), inside Button1 as well.
        const QPoint spot = replace->geometry().center();
        // childAt() passes over hidden children, so the add button is found while the replace
        // button is hidden.
        EXPECT_EQ(group->childAt(spot), add);
        // Making the button visible would not be enough: the add button stands later among the
        // siblings and childAt() would go on finding it.
        form.ShowReplaceButton(replace, add, true);
        EXPECT_TRUE(replace->isVisible());
        EXPECT_EQ(group->childAt(spot), replace);
        form.ShowReplaceButton(replace, add, false);
        EXPECT_TRUE(replace->isHidden());
        EXPECT_EQ(group->childAt(spot), add);
        EXPECT_TRUE(add->isVisible());
    }
}

// A level's value fields are read from and shown in the controls of its own group, one control
// per field of its records, the group that holds its add and replace buttons.
TEST_F(WindowLayout, EachLevelsFieldsAreTheControlsOfItsGroup)
{
    for (const Level level : kLevels) {
        QWidget* group = AddButtonOf(form, level)->parentWidget();
        EXPECT_EQ(ReplaceButtonOf(form, level)->parentWidget(), group);
        std::vector<std::string> texts;
        for (int field = 0; field < InfoOf(level).fieldCount; ++field) {
            // The text differs for each level and field, for example "field 2.1" for field 1 of
            // the level with index 2, so two fields that changed places would be noticed.
            texts.push_back("field " + std::to_string(IndexOf(level)) + "." + std::to_string(field));
        }
        SetFieldTexts(form, level, texts);
        EXPECT_EQ(FieldTextsOf(form, level), texts);
        QStringList shown;
        // Reading back through FieldTextsOf does not tell which controls hold the texts, so they
        // are also looked for in the group's own line edits, those inside its combo boxes
        // included.
        for (const QLineEdit* edit : group->findChildren<QLineEdit*>()) {
            shown.append(edit->text());
        }
        for (const std::string& text : texts) {
            EXPECT_TRUE(shown.contains(QString::fromStdString(text))) << text << " in " << InfoOf(level).singular;
        }
    }
}

TEST_F(WindowLayout, CommandsRunThroughDispatchAndTheProgramGoesOn)
{
    // Before a database is named, adding a district and searching fail at their first file.
    RecordedMessages recorded;
    form.N13->trigger();
    form.Button1->click();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.Button5->click();
    // The menu item N13, Button1 and the search leave one message each, hence three equal entries.
    EXPECT_EQ(recorded.messages, QStringList(3, QStringLiteral("I/O error 102")));

    // Starts at a value other than the expected 0, so a command that never reached the exit
    // handler would fail the test.
    int status = -1;
    SetProgramExit([&](int code) { status = code; });
    form.N6->trigger();
    // The handler refers to the local status, so it must be taken out before the test returns.
    SetProgramExit({});
    EXPECT_EQ(status, 0);
}

TEST_F(WindowLayout, ItemsWithoutACommandDoNothing)
{
    RecordedMessages recorded;
    // N4 and N12 stand in the main menu; the others are all the items of the four list popups.
    for (QAction* item : {form.N4, form.N12, form.N25, form.N26, form.N27, form.N28, form.N29, form.N30, form.N31,
                          form.N32, form.N33, form.N34, form.N35, form.N36}) {
        item->trigger();
    }
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(form.ListBox1->Count(), 0);
    EXPECT_FALSE(form.Files.DistrictFile.IsNamed());
}

// Whatever part of a group is drawn, alone, it shows what a stock group box of the window's style
// shows there: the frame and caption where they reach it, and nothing inside, where the groups
// leave a region wholly to their controls.
TEST_F(WindowLayout, GroupsDrawWhatAStockGroupBoxOfTheirStyleDraws)
{
    for (QGroupBox* ours : {form.GroupBox1, form.GroupBox4, static_cast<QGroupBox*>(form.RadioGroup1)}) {
        QGroupBox stock(ours->title());
        // The stock box has no parent to inherit a look from, so style sheet, font and palette are
        // copied from the group it is compared with.
        stock.setStyleSheet(ours->styleSheet());
        stock.setFont(ours->font());
        stock.setPalette(ours->palette());
        stock.resize(ours->size());
        // The stock box is never shown, and polishing, which applies the style to a widget,
        // otherwise waits for the first show.
        stock.ensurePolished();
        const QRect whole = ours->rect();
        // Some regions touch the frame or caption and some lie wholly inside, so both outcomes are
        // compared. For a group of 161 x 145, the one close to the frame runs from (4, 30) to
        // (156, 140).
        const struct {
            const char* part;
            QRegion region;
        } parts[] = {
            {"the whole group", whole},
            {"inside, away from the frame", QRect(20, 40, whole.width() - 40, 30)},
            {"inside, close to the frame", whole.adjusted(4, 30, -4, -4)},
            {"across the left frame line", QRect(0, 40, 8, 20)},
            {"the caption", QRect(4, 0, 40, 16)},
            {"the caption's lower part, inside the frame", QRect(8, 10, 30, 4)},
            {"the bottom right corner", QRect(whole.width() - 6, whole.height() - 6, 6, 6)},
            {"inside and across the bottom line",
             QRegion(QRect(20, 40, 30, 30)) + QRect(20, whole.height() - 4, 30, 4)},
        };
        for (const auto& piece : parts) {
            const auto drawn = [&](QWidget& box) {
                QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
                // Gives both images the same known start; a pixel that only one of the boxes
                // paints then shows up as a difference against the magenta.
                image.fill(Qt::magenta);
                // The empty flags leave out the window background and the child widgets, which the
                // stock box does not have.
                box.render(&image, QPoint(), piece.region, {});
                return image;
            };
            EXPECT_EQ(drawn(*ours), drawn(stock)) << ours->objectName().toStdString() << ": " << piece.part;
        }
    }
}
