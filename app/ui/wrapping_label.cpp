/*
 * Answers a layout's repeated height questions for a plain-text label from a short list of widths
 * already measured. heightForWidth compares the label's present properties with those the list was
 * built under and empties the list when they differ, while event empties it for changes that reach
 * the label as events. Labels that plainText turns down go straight to QLabel.
 */
#include "app/ui/wrapping_label.h"

#include <QEvent>
#include <algorithm>

namespace pelorin {

namespace {

// A layout asks a handful of widths (its minimum, its hint, the width it has); more than that
// means the widths are moving and the oldest are worth nothing.
constexpr std::size_t kRememberedWidths = 8;

} // namespace

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    if (!plainText())
        return QLabel::heightForWidth(width);
    Basis now = basis();
    // QLabel's setters, setText among them, are not virtual, so a change made through them is
    // noticed here, at the next question.
    if (!(now == m_basis)) {
        m_basis = std::move(now);
        m_heights.clear();
    }
    const auto known = std::find_if(m_heights.begin(), m_heights.end(),
                                    [width](const Measured& m) { return m.width == width; });
    if (known != m_heights.end())
        return known->height;
    const int height = QLabel::heightForWidth(width);
    // Heights leave in the order they were measured: a ninth width drops the first, however often
    // that one was asked.
    if (m_heights.size() == kRememberedWidths)
        m_heights.erase(m_heights.begin());
    m_heights.push_back({width, height});
    return height;
}

bool WrappingLabel::event(QEvent* event)
{
    // Basis holds neither the style nor the screen, so a change of those is learnt only here.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_heights.clear();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

WrappingLabel::Basis WrappingLabel::basis() const
{
    return Basis{text(),        font(),        int(alignment()),  wordWrap(),
                 margin(),      indent(),      frameWidth(),      contentsMargins(),
                 minimumSize(), maximumSize(), layoutDirection(), buddy()};
}

bool WrappingLabel::plainText() const
{
    constexpr Qt::TextInteractionFlags kDocumentFlags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
        | Qt::TextEditable;
    return textFormat() == Qt::PlainText && !(textInteractionFlags() & kDocumentFlags) && pixmap().isNull()
        && picture().isNull() && !movie();
}

} // namespace pelorin
