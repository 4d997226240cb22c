#pragma once

#include "store/level.h"

#include <optional>
#include <string>

class TForm1;

// A selected entry that the refill no longer found in its list.
struct LostSelection {
    Level level;
    std::string name;
};

// Refills the lists along the current selection after the database changed under them: each
// list is filled from its parent as a click fills it, its selected name picked again where it
// still is (the same row first), and `wanted` (an entry just brought back or changed) picked
// at its level when its list shows. A list whose parent is gone is left empty. The detail grid
// shows the chain of the deepest entry still selected, as a click on it shows; with none, the
// districts when it showed a chain before. A grid that showed the chain one level below that
// entry (the entries of the list it fills, none of them selected: after a delete, say) shows
// that chain again, its current row kept. Gives the first selected entry that is gone.
std::optional<LostSelection> RefillAlongSelection(TForm1& form, Level wantedLevel = Level::District,
                          const std::optional<std::string>& wanted = std::nullopt);
