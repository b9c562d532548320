/*
 * Paints the amount itself rather than through QLabel, fitting a copy of the font to the current
 * width at each paint, so the text grows back when the widget widens.
 */
#include "app/finance/personal_fitted_amount.h"

#include <QPainter>
#include <algorithm>

namespace pelorin {

PersonalFittedAmount::PersonalFittedAmount(const QString& text, int pixelSize, const QColor& colour, QWidget* parent)
    : QLabel(text, parent)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    setFixedHeight(QFontMetrics(font).height());
}

QSize PersonalFittedAmount::minimumSizeHint() const
{
    // No minimum width, so a layout may make the label narrower than its text.
    return QSize(0, height());
}

void PersonalFittedAmount::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = this->font();
    const int natural = QFontMetrics(font).horizontalAdvance(text());
    // A 20 px font with 200 px of text in 150 px becomes 15 px; the floor is 6 px, so very long
    // text can still be clipped.
    if (natural > width() && natural > 0)
        font.setPixelSize(std::max(6, int(font.pixelSize() * qreal(width()) / natural)));
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace pelorin
