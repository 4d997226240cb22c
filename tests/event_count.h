/*
 * Counts chosen events through an event filter that the constructor installs on the widget; tests
 * read the total from count.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <vector>

// Counts the events of the given types that a widget gets.
class EventCount : public QObject {
public:
    EventCount(QWidget* widget, std::initializer_list<QEvent::Type> types) : types_(types)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += std::find(types_.begin(), types_.end(), event->type()) != types_.end() ? 1 : 0;
        // False passes the event on, so the widget behaves as without the counter.
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
};
