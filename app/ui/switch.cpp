/*
 * Lays two labels out beside an empty strip and paints the track, knob, hover halo and focus ring
 * into that strip by hand. Checked state, clicks and keys come from QAbstractButton; painting only
 * reads them. The layout's right margin, the size hints and the track's position share the same
 * constants, so they have to change together. Label colours are taken from the theme at
 * construction, the painted ones at each paint.
 */
#include "app/ui/switch.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/focus_visibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kSwitchTrackWidth = 44;
constexpr int kSwitchTrackHeight = 24;
constexpr int kSwitchRing = 4; // room for the focus ring around the track
constexpr int kSwitchGap = 16;

QLabel* switchLabel(const QString& text, int pixelSize, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Clicks on the text fall through to the switch, so it flips there too.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A hidden label takes no room in the layout, so a missing subtitle leaves no blank line.
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

Switch::Switch(const QString& title, const QString& subtitle, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes the widget repaint when the pointer enters or leaves, which the halo in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
    // The text only names the button (tests, accessibility); the labels show it as written.
    setText(buttonText(title));
    setAccessibleName(title);
    const AppTheme theme = AppTheme::current();
    setSizePolicy(title.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout(this);
    // The right margin keeps the texts off the track: 44 + 2 * 4 + 16 = 68 pixels with a title, 52
    // without one.
    row->setContentsMargins(0, kSwitchRing, kSwitchTrackWidth + 2 * kSwitchRing + (title.isEmpty() ? 0 : kSwitchGap),
                            kSwitchRing);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = switchLabel(title, 15, theme.scheme.onSurface, this);
    texts->addWidget(m_title);
    m_subtitle = switchLabel(subtitle, 13, theme.scheme.onSurfaceVariant, this);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
}

QString Switch::title() const
{
    return m_title->text();
}

QSize Switch::sizeHint() const
{
    // The floor of 52 by 32 pixels keeps track and ring whole when the texts are short or hidden.
    return layout()->sizeHint().expandedTo(
        QSize(kSwitchTrackWidth + 2 * kSwitchRing, kSwitchTrackHeight + 2 * kSwitchRing));
}

QSize Switch::minimumSizeHint() const
{
    return layout()->minimumSize().expandedTo(
        QSize(kSwitchTrackWidth + 2 * kSwitchRing, kSwitchTrackHeight + 2 * kSwitchRing));
}

void Switch::paintEvent(QPaintEvent*)
{
    const ColorScheme& c = AppTheme::current().scheme;
    const bool on = isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // These are the widget's own margins, not the layout's. With them at 0 and a width of 200, the
    // track runs from 152 to 196, leaving 4 pixels for the ring.
    const QRectF track(width() - contentsMargins().right() - kSwitchRing - kSwitchTrackWidth,
                       (height() - kSwitchTrackHeight) / 2.0, kSwitchTrackWidth, kSwitchTrackHeight);
    const qreal radius = kSwitchTrackHeight / 2.0;
    QColor trackColour = on ? c.primary : c.surfaceContainerHighest;
    // Off, the knob and edge take the secondary text colour: a divider's shade vanishes on the
    // dark page.
    QColor knobColour = on ? c.onPrimary : c.onSurfaceVariant;
    QColor edge = c.onSurfaceVariant;
    if (!isEnabled()) {
        trackColour.setAlphaF(0.38);
        knobColour.setAlphaF(0.5);
        edge.setAlphaF(0.38);
    }
    p.setPen(on ? Qt::NoPen : QPen(edge, 1.5));
    p.setBrush(trackColour);
    p.drawRoundedRect(track, radius, radius);
    // The knob's centre stays 12 pixels from the track's end: for a track from 152 to 196 it is
    // 184 when on, 164 when off.
    const QPointF centre(on ? track.right() - radius : track.left() + radius, track.center().y());
    // Drawn before the knob so that the knob lies on top of it.
    if (isEnabled() && underMouse()) {
        QColor halo = on ? c.primary : c.onSurface;
        halo.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(centre, radius + 2, radius + 2);
    }
    const qreal knob = on ? 18 : 12;
    p.setPen(Qt::NoPen);
    p.setBrush(knobColour);
    p.drawEllipse(centre, knob / 2, knob / 2);
    if (FocusVisibility::shows(*this)) {
        // Focus is a ring around the track, as around every other control.
        p.setPen(QPen(c.primary, 2));
        p.setBrush(Qt::NoBrush);
        // The line's middle is 3 pixels out and its pen 2 wide, so it reaches exactly the 4 pixels
        // of kSwitchRing.
        p.drawRoundedRect(track.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }
}

} // namespace pelorin
