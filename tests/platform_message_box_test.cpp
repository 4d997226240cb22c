/*
 * Makes Dispatch catch a thrown error and inspects the message box it opens, while the box is
 * still on the screen. DispatchFailure copies what it sees into a ShownBox, and the test compares
 * that with the text thrown, the application's name and an estimate of the room the title needs.
 */
#include "platform/error_dispatch.h"
#include "tests/modal_watch.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

#include <stdexcept>

namespace {

struct ShownBox {
    QString title;
    int width = 0;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool textWhole = false;
    // The defaults of textWhole and busy are the failing values, so a box that was never inspected
    // cannot pass.
    bool busy = true;
};

// Lets Dispatch show `text` in the real message box, and notes what the box looked like.
ShownBox DispatchFailure(const QString& text)
{
    ShownBox shown;
    WatchModal<QMessageBox>([&] { Dispatch([&] { throw std::runtime_error(text.toStdString()); }); },
                            [&](QMessageBox* box) {
                                shown.title = box->windowTitle();
                                shown.width = box->width();
                                // Read while the box is open, since the cursor matters only for as
                                // long as the user sees the box.
                                shown.busy = QApplication::overrideCursor() != nullptr;
                                // Qt gives the text label of a QMessageBox this object name.
                                // Without it the fields below keep their defaults and the test
                                // fails.
                                const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                                if (label == nullptr) {
                                    return;
                                }
                                shown.text = label->text();
                                shown.format = label->textFormat();
                                // heightForWidth gives the height the wrapped text needs at the
                                // label's present width; a lower label would cut off lines.
                                shown.textWhole = label->isVisible() && label->height() >= label->heightForWidth(label->width())
                                                  && label->x() + label->width() <= box->width();
                            });
    return shown;
}

// Room a usual desktop's caption bar takes for a title: the title in a bold font a fifth larger
// than the program's, and three caption buttons of 24 pixels with 8 pixels on each side.
int CaptionBarRoom(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    // The buttons and margins add 88 pixels to the title's own width.
    return QFontMetrics(font).horizontalAdvance(title) + 3 * 24 + 2 * 8;
}

} // namespace

TEST(MessageBox, ShowsTheWholeTitleAndTheWholeTextWithoutTheBusyCursor)
{
    // A text shorter than many titles, an ordinary path, a name with 300 letters and no space to
    // break at, and a long Cyrillic text whose tags and ampersand must appear as typed.
    const QString cases[] = {
        QStringLiteral("I/O error 2"),
        QStringLiteral("Cannot open file \"/home/clerk/town/cb1.txt\". No such file or directory"),
        QStringLiteral("/home/clerk/") + QString(300, QLatin1Char('x')) + QStringLiteral("/town.db"),
        QString::fromUtf8("Файл <b>town.wec</b> уже есть & принадлежит другой базе. ") .repeated(8),
    };
    for (const QString& text : cases) {
        const ShownBox shown = DispatchFailure(text);
        EXPECT_EQ(shown.title, QCoreApplication::applicationName()) << text.toStdString();
        EXPECT_GE(shown.width, CaptionBarRoom(shown.title)) << text.toStdString();
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.format, Qt::PlainText) << text.toStdString();
        EXPECT_TRUE(shown.textWhole) << text.toStdString();
        EXPECT_FALSE(shown.busy) << text.toStdString();
    }
}
