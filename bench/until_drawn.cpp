#include "bench/until_drawn.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace {

// A guard against a window that keeps posting work to itself; a settled window needs a few.
constexpr int kMostRounds = 1000;

} // namespace

void ProcessUntilDrawn()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < kMostRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            return;
        }
    }
}
