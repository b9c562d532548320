/*
 * Draws a settings row that works as one checkable button, with a title and optional subtitle on
 * the left and a switch on the right. QAbstractButton handles clicks, keys and the checked state;
 * the labels are child widgets, while paintEvent draws the switch itself. The layout keeps a strip
 * free for it, using the same constants as the painting.
 */
#include "app/boats/config_switch.h"

#include "app/ui/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Used by both the layout margins and paintEvent, so a new size moves the text and the track
// together.
constexpr int kConfigSwitchTrackWidth = 44;
constexpr int kConfigSwitchTrackHeight = 24;
constexpr int kConfigSwitchRightMargin = 12;

} // namespace

ConfigSwitch::ConfigSwitch(const QString& title, const QString& subtitle, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The button's own text is never set, so assistive tools need the name given here.
    setAccessibleName(title);
    const AppTheme theme = AppTheme::current();

    auto* row = new QHBoxLayout(this);
    // The right margin is 44 + 12 + 16 = 72: the track and its margin take 56 pixels, leaving a
    // gap of 16 beside the text.
    row->setContentsMargins(16, 6, kConfigSwitchTrackWidth + kConfigSwitchRightMargin + 16, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(title, this);
    // Plain text shows any markup characters in the title literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(15);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, theme.scheme.onSurface);
    m_title->setPalette(titlePalette);
    texts->addWidget(m_title);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPixelSize(13);
    m_subtitle->setFont(subtitleFont);
    QPalette subtitlePalette = m_subtitle->palette();
    subtitlePalette.setColor(QPalette::WindowText, theme.scheme.onSurfaceVariant);
    m_subtitle->setPalette(subtitlePalette);
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    // Lets a press on the words land on the button beneath instead of on a label.
    for (QLabel* label : {m_title, m_subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ConfigSwitch::title() const
{
    return m_title->text();
}

QSize ConfigSwitch::sizeHint() const
{
    // Raises only the height: a layout hint of 300x40 becomes 300x48, and a taller one stays as it
    // is.
    return layout()->sizeHint().expandedTo(QSize(0, 48));
}

void ConfigSwitch::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && hasFocus()) {
        QColor veil = theme.scheme.onSurface;
        veil.setAlphaF(0.06);
        p.fillRect(rect(), veil);
    }
    // In a 400x48 row the track starts at x = 400 - 12 - 44 = 344 and y = 12. Dividing by 2.0
    // keeps the half pixel of odd heights.
    const QRectF track(width() - kConfigSwitchRightMargin - kConfigSwitchTrackWidth, (height() - kConfigSwitchTrackHeight) / 2.0,
                       kConfigSwitchTrackWidth, kConfigSwitchTrackHeight);
    QColor trackColor = isChecked() ? theme.scheme.primary : theme.scheme.surfaceContainerHighest;
    QColor knobColor = isChecked() ? theme.scheme.onPrimary : theme.scheme.outline;
    if (!isEnabled()) {
        trackColor.setAlphaF(0.38);
        knobColor.setAlphaF(0.5);
    }
    p.setPen(isChecked() ? Qt::NoPen : QPen(theme.scheme.outline, 1.5));
    p.setBrush(trackColor);
    p.drawRoundedRect(track, kConfigSwitchTrackHeight / 2.0, kConfigSwitchTrackHeight / 2.0);
    const qreal knob = isChecked() ? 18 : 12;
    // The centre sits half a track height from the end, so in that row it moves from x = 356 when
    // off to 376 when on. The knob's radius of 6 or 9 stays inside the track's 12.
    const QPointF centre(isChecked() ? track.right() - kConfigSwitchTrackHeight / 2.0 : track.left() + kConfigSwitchTrackHeight / 2.0,
                         track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(knobColor);
    p.drawEllipse(centre, knob / 2, knob / 2);
}

} // namespace pelorin
