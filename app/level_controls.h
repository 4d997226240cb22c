#pragma once

#include "level.h"

class ListBox;
class QPushButton;
class TForm1;

// The window's controls that belong to one level of the hierarchy.
ListBox* ListOf(TForm1& form, Level level);
QPushButton* AddButtonOf(TForm1& form, Level level);
QPushButton* ReplaceButtonOf(TForm1& form, Level level);
