#pragma once

class StringGrid;

// The search grid's two result layouts: the column count and the headings in row 0.
void ShowFullHeadings(StringGrid* grid);
void ShowNamesHeadings(StringGrid* grid);
