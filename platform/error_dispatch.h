#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs an event handler so that no exception crosses the event loop: whatever it throws ends the
// handler, its text is shown in a message box, and the program goes on with the next event.
// The wait cursor shows while the handler runs; it is gone before the message box shows.
void Dispatch(const std::function<void()>& handler);

// Where the texts go instead of a message box. An empty function restores the message box.
void SetMessageSink(std::function<void(const QString&)> sink);
std::function<void(const QString&)> MessageSink();

// For tests: records the texts of the message boxes while it lives, then puts back the sink
// that was there before.
class RecordedMessages {
public:
    RecordedMessages();
    ~RecordedMessages();
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList messages;

private:
    std::function<void(const QString&)> previous_;
};
