#include "app/form1.h"

#include "app/list_refill.h"

#include <exception>

void TForm1::N40Click() { RefreshFromDatabase(); }

std::optional<LostSelection> TForm1::RefreshFromDatabase()
{
    // Taken first: a change made while the lists fill is seen by the next look.
    const DatabaseStamp stamp = StampOf(Files);
    auto lost = RefillAlongSelection(*this);
    KnownStamp = stamp;
    return lost;
}

bool TForm1::ChangedByOthers() const { return Files.DistrictFile.IsNamed() && StampOf(Files) != KnownStamp; }

std::optional<LostSelection> TForm1::CatchUpWithOtherPrograms()
{
    return ChangedByOthers() ? RefreshFromDatabase() : std::nullopt;
}

void TForm1::WatchForChanges()
{
    // A command in progress (or its message) has the views; it catches up itself.
    if (commandRunning_ || !ChangedByOthers()) {
        return;
    }
    try {
        RefreshFromDatabase();
    } catch (const std::exception&) {
        // Nobody asked: no message. The next command, or "Обновить", meets the failure and
        // says what it is; until the database changes again the window does not try anew.
        KnownStamp = StampOf(Files);
    }
}
