#pragma once

#include "store/file_set.h"
#include "store/head_holder.h"
#include "store/level.h"
#include "store/records.h"
#include "store/selection.h"

#include <array>
#include <span>

// The entries selected in the level lists, resolved from the root down to records. Each
// level's file is opened just before its step and left open.
struct SelectionPath {
    TBranchRecord root;
    // The resolved entries of the levels that have children, in the levels' order.
    std::array<Located<TBranchRecord>, kLevelCount - 1> entries;

    // The resolved branch entry of `level` (not for houses).
    Located<TBranchRecord>& EntryOf(Level level) { return entries[IndexOf(level)]; }
    const Located<TBranchRecord>& EntryOf(Level level) const { return entries[IndexOf(level)]; }
    // The head of the chain that holds the entries of `level`: the root's Next for districts,
    // the Child of the resolved parent otherwise.
    Slot HeadOf(Level level) const;
    // The resolved parent record of `level` and where it lies (not for districts).
    Located<TBranchRecord>& ParentOf(Level level) { return EntryOf(ParentLevel(level)); }
};

// Opens the district file, reads the root, then resolves `selected` in order: district,
// office, street (as many as given). A selected name the record at its row does not carry
// stops with SelectionMismatch.
SelectionPath ResolveSelectionPath(FileSet& files, std::span<const Selected> selected);

// Where the head of `level`'s chain is kept: the root record, or the resolved parent in its
// file.
HeadHolder HolderOfChain(FileSet& files, const SelectionPath& path, Level level);
