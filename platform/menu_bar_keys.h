#pragma once

#include <QObject>

class QMenuBar;
class QWidget;

// F10, and the Alt key pressed and let go alone, open the menu bar's first menu from anywhere
// in the window, as on the desktop the window was designed for; from there the arrow keys and
// the menus' underlined letters go on.
class MenuBarKeys : public QObject {
public:
    MenuBarKeys(QWidget* window, QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open();

    QWidget* window_;
    QMenuBar* bar_;
    // Alt is down and no other key has come since.
    bool altAlone_ = false;
};
