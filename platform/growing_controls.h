#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// How a control follows the window's client area past its designed size: each of its edges
// moves by a share (in quarters) of the room gained across or down.
struct Growth {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Controls placed at the pixels they were designed for, some of which grow when the window is
// made larger than designed. Controls that are not added keep their places.
class GrowingControls : public QObject {
public:
    // `client` is the area the room is measured in; `designed` its size as designed.
    GrowingControls(QWidget* client, QSize designed);

    // Takes the control's present geometry as its designed one.
    void Add(QWidget* control, Growth growth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QWidget* control;
        QRect designed;
        Growth growth;
    };
    void Place(QSize client) const;

    QSize designed_;
    std::vector<Entry> entries_;
};
