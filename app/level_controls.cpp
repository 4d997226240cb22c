#include "app/level_controls.h"

#include "app/form1.h"
#include "platform/list_box.h"
#include "platform/text_boundary.h"
#include "store/selection.h"

#include <QLineEdit>

#include <array>
#include <variant>

namespace {

template <class Control>
Control* Pick(Level level, const std::array<Control*, kLevelCount>& controls)
{
    return controls[IndexOf(level)];
}

// A control that shows and supplies one value field.
using FieldControl = std::variant<QLineEdit*, ComboBox*>;

std::vector<FieldControl> FieldControlsOf(TForm1& form, Level level)
{
    switch (level) {
    case Level::District: return {form.Edit1, form.Edit3};
    case Level::Office: return {form.Edit2, form.ComboBox2};
    case Level::Street: return {form.Edit4, form.Edit5};
    case Level::House: break;
    }
    return {form.ComboBox1, form.ComboBox3, form.ComboBox4, form.Edit6, form.Edit7};
}

} // namespace

ListBox* ListOf(TForm1& form, Level level)
{
    return Pick<ListBox>(level, {form.ListBox1, form.ListBox2, form.ListBox3, form.ListBox4});
}

QPushButton* AddButtonOf(TForm1& form, Level level)
{
    return Pick<QPushButton>(level, {form.Button1, form.Button2, form.Button3, form.Button4});
}

QPushButton* ReplaceButtonOf(TForm1& form, Level level)
{
    return Pick<QPushButton>(level, {form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn4});
}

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
    for (size_t i = 0; i < controls.size() && i < texts.size(); ++i) {
        std::visit([&](auto* box) { SetTextOf(box, texts[i]); }, controls[i]);
    }
}

std::string StoredKey(Level level, const std::string& typed)
{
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
    if (form.LostInCatchUp && IndexOf(form.LostInCatchUp->level) <= IndexOf(level)) {
        throw SelectionMismatch(form.LostInCatchUp->name);
    }
}

} // namespace

bool AllSelected(TForm1& form, Level level)
{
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
