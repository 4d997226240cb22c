#pragma once

class StringGrid;

// Row 0 of the search grid for the two result layouts; the caller sets the column count first.
void ShowFullHeadings(StringGrid* grid);
void ShowNamesHeadings(StringGrid* grid);
