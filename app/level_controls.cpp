#include "level_controls.h"

#include "form1.h"

#include <array>

namespace {

template <class Control>
Control* Pick(Level level, const std::array<Control*, 4>& controls)
{
    return controls[static_cast<size_t>(level)];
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
