#pragma once

#include "platform/group_box.h"

#include <QStringList>

class QAbstractButton;
class QButtonGroup;

// A captioned group of radio items in one column. At start no item is chosen.
class RadioGroup : public GroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    // -1 when no item is chosen.
    int ItemIndex() const;
    // -1 chooses none; an index past the last item chooses the last, as the classic group does.
    void SetItemIndex(int index);

    QAbstractButton* Item(int index) const;
    int ItemCount() const;

private:
    QButtonGroup* buttons_;
};
