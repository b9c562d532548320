/*
 * Draws a language choice as a rounded, outlined button with a flag beside its label. The
 * constructor fixes the flag, the selected state and the font; sizeHint() measures with that font
 * and paintEvent() draws with it. The selected state has no setter, so showing another choice as
 * current takes a new button.
 */
#include "app/shell/language_button.h"

#include "app/ui/focus_visibility.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

constexpr int kLanguageFlagHeight = 18;
constexpr int kLanguageGap = 8;

} // namespace

LanguageButton::LanguageButton(FlagCountry flag, const QString& label, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_flag(flag), m_selected(selected)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont labelFont = font();
    labelFont.setPixelSize(13);
    labelFont.setWeight(QFont::Bold);
    setFont(labelFont);
    setAccessibleName(label);
}

QSize LanguageButton::sizeHint() const
{
    // The flag is taken as 3:2, so 18 high gives 27 wide. A label 60 wide then asks for 27 + 8 +
    // 60 + 32 = 127.
    const int flagWidth = kLanguageFlagHeight * 3 / 2;
    return QSize(flagWidth + kLanguageGap + fontMetrics().horizontalAdvance(text()) + 32, kHeight);
}

QSize LanguageButton::minimumSizeHint() const
{
    return QSize(80, kHeight);
}

void LanguageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal borderWidth = m_selected ? 2.0 : 1.0;
    // A pen straddles its path, so the frame is pulled in by half the border: 1 for the selected
    // width of 2, 0.5 otherwise.
    const QRectF frame = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, 16, 16);
    QColor fill = QColor::fromRgba(m_selected ? 0xFF174B5C : 0xFF19374D);
    if (isDown())
        fill = fill.lighter(120);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor::fromRgba(m_selected ? 0xFF43D6DA : 0xFF35566C), borderWidth));
    if (FocusVisibility::shows(*this))
        p.setPen(QPen(QColor::fromRgba(0xFF43D6DA), borderWidth + 1));
    p.drawPath(shape);

    // Flag, gap and label centred together; the label is cut with an ellipsis when too long.
    const QPixmap flag = flagPixmap(m_flag, kLanguageFlagHeight, devicePixelRatioF());
    // A pixmap's width counts device pixels; 54 at a ratio of 2 is 27 in the widget's units.
    const int flagWidth = qRound(flag.width() / flag.devicePixelRatio());
    // Keeps 24 for the margins, less than the 32 in sizeHint(), so a button at its hinted width
    // has 8 to spare before the label is cut.
    const int room = width() - 24 - flagWidth - kLanguageGap;
    const QString label = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
    const int total = flagWidth + kLanguageGap + fontMetrics().horizontalAdvance(label);
    const int left = (width() - total) / 2;
    p.drawPixmap(QPointF(left, (height() - kLanguageFlagHeight) / 2.0), flag);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRect(left + flagWidth + kLanguageGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace pelorin
