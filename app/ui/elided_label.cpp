/*
 * Shows one line cut to the label's present width. The full text is kept in m_fullText and the
 * QLabel text is only what fits, worked out again by elide() on a new text, a resize, a font or
 * style change and on being shown.
 */
#include "app/ui/elided_label.h"

#include "app/ui/plain_label.h"

#include <QEvent>

namespace pelorin {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets a layout make the label narrower than its hint, so a long name cannot force the
    // row wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    // Measured on the full text: measuring the cut one would let the hint shrink with each cut.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_fullText) + margins.left() + margins.right() + 2,
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // A text narrower than "M…" asks for its own width only.
    return {std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("M…"))), hint.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Unshown, the label has no width of its own yet: it holds the whole text.
    if (!isVisible()) {
        QLabel::setText(m_fullText);
        return;
    }
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(room, 1));
    QLabel::setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

ElidedLabel* elidedLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    auto* label = new ElidedLabel(text, parent);
    styleLabel(label, pixelSize, weight, colour);
    return label;
}

} // namespace pelorin
