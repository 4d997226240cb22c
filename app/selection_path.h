#pragma once

#include "store/file_set.h"
#include "store/head_holder.h"
#include "views/level.h"
#include "store/records.h"
#include "store/selection.h"

#include <vector>

class ListBox;
class TForm1;

// The entries selected in the level lists, resolved from the root down to records. Each
// level's file is opened just before its step and left open.
struct SelectionPath {
    TBranchRecord root;
    Located<TBranchRecord> district;
    Located<TBranchRecord> office;
    Located<TBranchRecord> street;

    // The head of the chain that holds the entries of `level`: the root's Next for districts,
    // the Child of the resolved parent otherwise.
    Slot HeadOf(Level level) const;
    // The resolved parent record of `level` and where it lies (not for districts).
    Located<TBranchRecord>& ParentOf(Level level);
};

// Opens the district file, reads the root, then resolves `selected` in order: district,
// office, street (as many as given). A selected name the record at its row does not carry
// stops with SelectionMismatch.
SelectionPath ResolveSelectionPath(FileSet& files, const std::vector<Selected>& selected);

// Where the head of `level`'s chain is kept: the root record, or the resolved parent in its
// file.
HeadHolder HolderOfChain(FileSet& files, const SelectionPath& path, Level level);

// The text and row of a list's selected item; "List index out of bounds (-1)" without one.
Selected SelectionOf(const ListBox* list);

// Whether every list from the districts' down to the one of `level` has a selected item.
bool AllSelected(TForm1& form, Level level);

// The selected items of the first `count` level lists, districts first.
std::vector<Selected> SelectionsOf(TForm1& form, int count);
