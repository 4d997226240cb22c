#pragma once

#include <QComboBox>

// An editable combo box that keeps exactly what was typed: it never completes the text from its
// drop-down list of remembered values, and a value differing in letter case is another value.
// Entered fires once each time the input focus comes to the box (or its
// edit field) from another control of its window; its own drop-down list, a message box and the
// window losing and regaining the focus do not count.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

signals:
    void Entered();

private:
    void FocusMoved(QWidget* now);
    bool Holds(const QObject* object) const;

    bool focused_ = false;
};
