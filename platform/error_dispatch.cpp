#include "platform/error_dispatch.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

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
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
}

} // namespace

void Dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Show(QString::fromUtf8(error.what()));
    } catch (...) {
        Show(QStringLiteral("Unknown error"));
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
