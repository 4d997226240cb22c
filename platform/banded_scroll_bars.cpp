#include "platform/banded_scroll_bars.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionComplex>

#include <algorithm>

namespace {

// Lines per band: a fill of fewer than 96 lines stays on the painting thread, and a scroll
// bar's fills are a span or two per line.
constexpr int kBandLines = 32;

// The application's style, with each scroll bar drawn band by band into an image of one band,
// so that no fill can reach past it, and the bands put together on the widget.
class BandedScrollBarStyle : public QProxyStyle {
public:
    BandedScrollBarStyle()
        : QProxyStyle(QApplication::style()->name())
    {
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ScrollBar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect whole = option->rect;
        const qreal ratio = painter->device()->devicePixelRatioF();
        QImage band(QSize(whole.width(), kBandLines) * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        // What shows through where the style leaves a scroll bar unpainted: the window's
        // colour, so that every pixel is painted and nothing behind has to be drawn first.
        const QColor beneath = option->palette.color(QPalette::Window);
        for (int top = whole.top(); top <= whole.bottom(); top += kBandLines) {
            band.fill(beneath);
            QPainter bandPainter(&band);
            bandPainter.setPen(painter->pen());
            bandPainter.setBrush(painter->brush());
            bandPainter.setFont(painter->font());
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-whole.left(), -top);
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
            bandPainter.end();
            const int lines = std::min(kBandLines, whole.bottom() + 1 - top);
            painter->drawImage(QRectF(whole.left(), top, whole.width(), lines), band,
                               QRectF(0, 0, whole.width() * ratio, lines * ratio));
        }
    }
};

QStyle* SharedStyle()
{
    // Owned by the application, so that it goes before the windowing does; made anew for an
    // application made after it.
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = new BandedScrollBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

void PaintScrollBarsInBands(QAbstractScrollArea* area)
{
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->setStyle(SharedStyle());
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
    }
}
