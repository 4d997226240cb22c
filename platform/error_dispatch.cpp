#include "platform/error_dispatch.h"

#include "platform/busy_cursor.h"
#include "platform/message_box.h"

#include <QApplication>

#include <exception>
#include <optional>

namespace {

std::function<void(const QString&)>& Sink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

void Show(const QString& text)
{
    if (Sink()) {
        Sink()(text);
        return;
    }
    ShowErrorBox(QApplication::activeWindow(), text);
}

// Runs the handler under the busy cursor; the text of what it threw, if anything.
std::optional<QString> RunBusy(const std::function<void()>& handler)
{
    const BusyCursor busy;
    try {
        handler();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    return std::nullopt;
}

} // namespace

void Dispatch(const std::function<void()>& handler)
{
    // The error is shown once the busy cursor is gone: the box waits for the user.
    if (const std::optional<QString> failure = RunBusy(handler)) {
        Show(*failure);
    }
}

void SetMessageSink(std::function<void(const QString&)> sink) { Sink() = std::move(sink); }

std::function<void(const QString&)> MessageSink() { return Sink(); }

RecordedMessages::RecordedMessages()
    : previous_(MessageSink())
{
    SetMessageSink([this](const QString& text) { messages.append(text); });
}

RecordedMessages::~RecordedMessages() { SetMessageSink(std::move(previous_)); }
