#pragma once

#include "store/file_set.h"
#include "store/hierarchy_walk.h"

// Receives the entries of a database in walk order, as the store's walk gives them.
using TownVisitor = HierarchyVisitor;

// Walks the whole hierarchy of an open database. A loop or a link out of its file stops the
// walk with the store's error.
void WalkTown(FileSet& files, TownVisitor& visitor);
