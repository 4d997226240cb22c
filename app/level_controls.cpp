/*
 * Ties each level of the hierarchy to the window's controls through one table of member pointers,
 * so the rest of the code can work by level. Buttons, lists and value fields are looked up in that
 * table for a given form, and line edits and combo boxes pass through a variant, so reading and
 * setting texts treats them alike. The selection functions walk the lists from the top level down
 * and first check whether the form has recorded a lost entry.
 */
#include "app/level_controls.h"

#include "app/form1.h"
#include "platform/list_box.h"
#include "platform/text_boundary.h"
#include "store/selection.h"

#include <QLineEdit>

#include <array>
#include <variant>

namespace {

// A control that shows and supplies one value field, and where the window keeps it.
using FieldControl = std::variant<QLineEdit*, ComboBox*>;
using FieldMember = std::variant<QLineEdit* TForm1::*, ComboBox* TForm1::*>;

// The window's controls of one level, as members of the window.
struct LevelControls {
    ListBox* TForm1::*list;
    QPushButton* TForm1::*add;
    QPushButton* TForm1::*replace;
    // One per value field of the level, in field order.
    std::vector<FieldMember> fields;
};

const LevelControls& ControlsOf(Level level)
{
    // Rows are found by IndexOf(level), so their order must follow the levels' order. The order
    // inside each field list is the order in which FieldTextsOf gives texts and SetFieldTexts
    // takes them.
    static const std::array<LevelControls, kLevelCount> controls{{
        {&TForm1::ListBox1, &TForm1::Button1, &TForm1::BitBtn1, {&TForm1::Edit1, &TForm1::Edit3}},
        {&TForm1::ListBox2, &TForm1::Button2, &TForm1::BitBtn2, {&TForm1::Edit2, &TForm1::ComboBox2}},
        {&TForm1::ListBox3, &TForm1::Button3, &TForm1::BitBtn3, {&TForm1::Edit4, &TForm1::Edit5}},
        {&TForm1::ListBox4, &TForm1::Button4, &TForm1::BitBtn4,
         {&TForm1::ComboBox1, &TForm1::ComboBox3, &TForm1::ComboBox4, &TForm1::Edit6, &TForm1::Edit7}},
    }};
    return controls[IndexOf(level)];
}

std::vector<FieldControl> FieldControlsOf(TForm1& form, Level level)
{
    std::vector<FieldControl> controls;
    for (const FieldMember& member : ControlsOf(level).fields) {
        // The table holds members, not controls: form.*kept reads the pointer from this form, and
        // FieldControl keeps its type for the later visits.
        controls.push_back(std::visit([&](auto kept) { return FieldControl(form.*kept); }, member));
    }
    return controls;
}

} // namespace

ListBox* ListOf(TForm1& form, Level level) { return form.*ControlsOf(level).list; }

QPushButton* AddButtonOf(TForm1& form, Level level) { return form.*ControlsOf(level).add; }

QPushButton* ReplaceButtonOf(TForm1& form, Level level) { return form.*ControlsOf(level).replace; }

std::vector<std::string> FieldTextsOf(TForm1& form, Level level)
{
    std::vector<std::string> texts;
    for (const FieldControl& control : FieldControlsOf(form, level)) {
        texts.push_back(std::visit([](auto* box) { return TextOf(box); }, control));
    }
    return texts;
}

void SetFieldTexts(TForm1& form, Level level, const std::vector<std::string>& texts)
{
    const auto controls = FieldControlsOf(form, level);
    // Stops at the shorter of the two: controls beyond the given texts keep what they show, and
    // surplus texts are ignored.
    for (size_t i = 0; i < controls.size() && i < texts.size(); ++i) {
        std::visit([&](auto* box) { SetTextOf(box, texts[i]); }, controls[i]);
    }
}

std::vector<QWidget*> FieldWidgetsOf(TForm1& form, Level level)
{
    std::vector<QWidget*> widgets;
    for (const FieldControl& control : FieldControlsOf(form, level)) {
        // The return type is spelled out because std::visit needs the same type from both
        // alternatives, and QLineEdit* and ComboBox* differ.
        widgets.push_back(std::visit([](auto* box) -> QWidget* { return box; }, control));
    }
    return widgets;
}

std::string StoredKey(Level level, const std::string& typed)
{
    // The cut counts bytes, and a shorter text passes unchanged.
    return typed.substr(0, static_cast<std::size_t>(InfoOf(level).keyCapacity));
}

Selected SelectionOf(const ListBox* list)
{
    const int index = list->SelectedIndex();
    return Selected{list->ItemText(index), index};
}

namespace {

// A command that needs the selection down to `level` stops when the catch-up with another
// program's changes just before it found one of those entries gone: the clerk meant it.
void RequireNoneLost(const TForm1& form, Level level)
{
    // Only a loss at `level` or above counts: a lost second-level entry stops a command for the
    // third level but not one for the first.
    if (form.LostInCatchUp && IndexOf(form.LostInCatchUp->level) <= IndexOf(level)) {
        throw SelectionMismatch(form.LostInCatchUp->name);
    }
}

} // namespace

bool AllSelected(TForm1& form, Level level)
{
    // Checked before the lists, so a lost entry ends in an exception and not in a plain false.
    RequireNoneLost(form, level);
    for (std::size_t i = 0; i <= IndexOf(level); ++i) {
        if (ListOf(form, LevelAt(i))->SelectedIndex() < 0) {
            return false;
        }
    }
    return true;
}

std::vector<Selected> SelectionsDownTo(TForm1& form, Level level)
{
    RequireNoneLost(form, level);
    std::vector<Selected> selected;
    for (std::size_t i = 0; i <= IndexOf(level); ++i) {
        selected.push_back(SelectionOf(ListOf(form, LevelAt(i))));
    }
    return selected;
}
