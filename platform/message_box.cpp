#include "platform/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// What a window manager's caption bar needs for the title: its text in a bold font somewhat
// larger than the program's (as caption fonts usually are), and room for the close, maximize
// and minimize buttons. A message box sized only for its text cuts a title longer than that text.
int CaptionWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    const QFontMetrics metrics(font);
    const int buttons = 3 * 2 * metrics.height();
    return metrics.horizontalAdvance(title) + buttons;
}

} // namespace

void ShowErrorBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    // An error text may hold a path with '<' or '&': it is never markup.
    box.setTextFormat(Qt::PlainText);
    // The box sizes itself to its layout's minimum width: a spacer across it sets that minimum.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}
