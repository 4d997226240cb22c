/*
 * Builds a column of radio buttons whose ids in the button group are their positions in the list.
 * The checked id therefore serves directly as the item index, with -1 when nothing is checked.
 */
#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : GroupBox(caption, parent)
    , buttons_(new QButtonGroup(this))
{
    auto* column = new QVBoxLayout(this);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        buttons_->addButton(item, static_cast<int>(i));
        column->addWidget(item);
    }
    if (!items.isEmpty()) {
        // Focus given to the group goes on to its first button.
        setFocusProxy(Item(0));
    }
}

int RadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void RadioGroup::SetItemIndex(int index)
{
    if (index < 0) {
        // An exclusive group cannot uncheck its checked item.
        buttons_->setExclusive(false);
        for (QAbstractButton* button : buttons_->buttons()) {
            button->setChecked(false);
        }
        buttons_->setExclusive(true);
        return;
    }
    if (ItemCount() > 0) {
        // With 3 items, index 7 becomes min(7, 2) = 2; a group without items ignores the call.
        Item(std::min(index, ItemCount() - 1))->setChecked(true);
    }
}

QAbstractButton* RadioGroup::Item(int index) const { return buttons_->button(index); }

int RadioGroup::ItemCount() const { return static_cast<int>(buttons_->buttons().size()); }
