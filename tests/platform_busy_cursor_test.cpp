/*
 * Checks that a command run through Dispatch has the wait cursor up while it runs, and that the
 * cursor is gone however the command ends. Both tests read the state through OverrideShape, which
 * asks Qt for the override cursor in force. ShownErrors takes the message sink for its lifetime
 * and notes, with each error text, whether the cursor was still up.
 */
#include "platform/busy_cursor.h"
#include "platform/error_dispatch.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <optional>
#include <stdexcept>

namespace {

std::optional<Qt::CursorShape> OverrideShape()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor == nullptr ? std::nullopt : std::optional(cursor->shape());
}

// Records whether a busy cursor was still in force when each error text was shown.
class ShownErrors {
public:
    ShownErrors()
    {
        // The sink holds this pointer, so it has to be cleared before the object dies; a copy's
        // destructor would clear it too early.
        SetMessageSink([this](const QString& text) {
            texts << text;
            busyWhenShown << OverrideShape().has_value();
        });
    }
    ~ShownErrors() { SetMessageSink({}); }
    ShownErrors(const ShownErrors&) = delete;
    ShownErrors& operator=(const ShownErrors&) = delete;

    QStringList texts;
    QList<bool> busyWhenShown;
};

} // namespace

TEST(BusyCursor, ShowsWhileAHandlerRunsAndGoesOnEveryPath)
{
    struct Case {
        const char* name;
        std::function<void()> ending;
        QStringList shown;
        QList<bool> busyWhenShown;
    };
    // An error that ends the outermost command is shown after the cursor has gone, hence false in
    // those cases.
    const Case cases[] = {
        {"returns", [] {}, {}, {}},
        {"throws an error", [] { throw std::runtime_error("File not found"); }, {QStringLiteral("File not found")},
         {false}},
        {"throws anything else", [] { throw 1; }, {QStringLiteral("Unknown error")}, {false}},
        // The inner command's error shows while the outer command still runs.
        {"runs a command that fails inside", [] { Dispatch([] { throw std::runtime_error("inner"); }); },
         {QStringLiteral("inner")}, {true}},
    };
    for (const Case& c : cases) {
        ShownErrors errors;
        std::optional<Qt::CursorShape> during;
        Dispatch([&] {
            during = OverrideShape();
            c.ending();
        });
        EXPECT_EQ(during, Qt::WaitCursor) << c.name;
        EXPECT_EQ(OverrideShape(), std::nullopt) << c.name;
        EXPECT_EQ(errors.texts, c.shown) << c.name;
        EXPECT_EQ(errors.busyWhenShown, c.busyWhenShown) << c.name;
    }
}

TEST(BusyCursor, APauseShowsTheOrdinaryCursorsAndThenTheBusyOnesAgain)
{
    {
        const BusyCursor outer;
        const BusyCursor inner;
        {
            // One of the two cursors left in place would still give a shape, so the pause has to
            // lift both.
            const BusyCursorPause pause;
            EXPECT_EQ(OverrideShape(), std::nullopt);
        }
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(OverrideShape(), std::nullopt);
    {
        // With nothing to lift, the pause must not put up a cursor when it ends.
        const BusyCursorPause idle;
        EXPECT_EQ(OverrideShape(), std::nullopt);
    }
    EXPECT_EQ(OverrideShape(), std::nullopt);
}
