/*
 * Paints a bar of fixed height: gradient, wave band and edge, then a small ship sign and the name
 * centred as one block. Positions are worked out anew from the width at each paint, so nothing has
 * to be kept up to date on a resize.
 */
#include "app/ui/nautical_footer.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/nautical_waves.h"

#include <QLinearGradient>
#include <QPainter>

namespace pelorin {

NauticalFooter::NauticalFooter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nauticalFooter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NauticalFooter::paintEvent(QPaintEvent*)
{
    const qreal w = width();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sea(0, 0, w, 0);
    sea.setColorAt(0.0, QColor::fromRgba(0xFF0A2441));
    sea.setColorAt(0.5, QColor::fromRgba(0xFF0C4B64));
    sea.setColorAt(1.0, QColor::fromRgba(0xFF087E89));
    p.fillRect(rect(), sea);

    p.fillPath(footerWaveBand(w), QColor::fromRgba(0x5558C7D4));
    p.setPen(QPen(QColor::fromRgba(0xA6C6F0F2), 1.0));
    p.drawPath(footerWaveEdge(w));

    // The this-> is needed: the new local already hides the method of the same name.
    QFont font = this->font();
    font.setPixelSize(9);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    const QString name = QStringLiteral("PELORIN");
    const QFontMetricsF metrics(font);
    const qreal iconSize = 13, gap = 6;
    const qreal textWidth = metrics.horizontalAdvance(name);
    // With a width of 800 and a text 60 wide the block is 13 + 6 + 60 = 79; it starts at 360.5 and
    // the text at 379.5.
    const qreal left = (w - (iconSize + gap + textWidth)) / 2;
    const qreal centreY = height() / 2.0;

    p.drawPixmap(
        QPointF(left, centreY - iconSize / 2),
        nauticalPixmap(NauticalIcon::Sailing, int(iconSize), QColor::fromRgba(0xFFB6E8ED), devicePixelRatioF()));
    p.setFont(font);
    QColor ink(Qt::white);
    ink.setAlphaF(0.85);
    p.setPen(ink);
    // Two units wider than measured, so that rounding does not cut the last letter.
    p.drawText(QRectF(left + iconSize + gap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, name);
}

} // namespace pelorin
