#pragma once

#include <QGroupBox>

// A captioned group of controls drawn as the window's groups are: a thin frame line with the
// caption set into it at the top left, and nothing inside the frame. A region to draw that lies
// wholly inside the frame (a button shown in place of another, an edit's new text) is then left
// to the controls there: the frame and caption are not drawn again for it.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    GroupBox(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
