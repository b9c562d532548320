/*
 * Shows one line of plain text, lowering its pixel size on each resize until it fits the width or
 * reaches the smallest size.
 */
#include "app/ui/shrinking_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace pelorin {

ShrinkingLabel::ShrinkingLabel(const QString& text, int pixelSize, int smallestPixelSize, QWidget* parent)
    : QLabel(text, parent), m_pixelSize(pixelSize), m_smallestPixelSize(smallestPixelSize)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ShrinkingLabel::minimumSizeHint() const
{
    // A zero minimum width lets a layout make the label narrower than its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ShrinkingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ShrinkingLabel::fit()
{
    QFont font = this->font();
    // Starting from the full size lets the text grow back when the label widens.
    int size = m_pixelSize;
    font.setPixelSize(size);
    while (size > m_smallestPixelSize && QFontMetrics(font).horizontalAdvance(text()) > width())
        font.setPixelSize(--size);
    if (font.pixelSize() != this->font().pixelSize())
        setFont(font);
}

} // namespace pelorin
