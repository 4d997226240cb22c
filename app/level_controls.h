#pragma once

#include "store/level.h"
#include "store/selection.h"

#include <string>
#include <vector>

class ListBox;
class QPushButton;
class QWidget;
class TForm1;

// The window's controls that belong to one level of the hierarchy.
ListBox* ListOf(TForm1& form, Level level);
QPushButton* AddButtonOf(TForm1& form, Level level);
QPushButton* ReplaceButtonOf(TForm1& form, Level level);

// The texts of the group's controls that supply the level's value fields, in field order
// (district: Edit1, Edit3; office: Edit2, ComboBox2; street: Edit4, Edit5; house: ComboBox1,
// ComboBox3, ComboBox4, Edit6, Edit7), and setting them.
std::vector<std::string> FieldTextsOf(TForm1& form, Level level);
void SetFieldTexts(TForm1& form, Level level, const std::vector<std::string>& texts);

// The controls themselves, in the same order.
std::vector<QWidget*> FieldWidgetsOf(TForm1& form, Level level);

// A typed key as the level's records store it: cut to the key's field.
std::string StoredKey(Level level, const std::string& typed);

// The text and row of a list's selected item; "List index out of bounds (-1)" without one.
Selected SelectionOf(const ListBox* list);

// Whether every list from the districts' down to the one of `level` has a selected item.
bool AllSelected(TForm1& form, Level level);

// The selected items of the level lists from the districts' down to `level`, in that order.
std::vector<Selected> SelectionsDownTo(TForm1& form, Level level);
