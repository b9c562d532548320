/*
 * Lays out a list row from child labels on a button that paints only a veil for hover or focus.
 * The setters write straight into the labels, which hold the row's texts and pictures, and hide
 * the optional ones when they are empty.
 */
#include "app/ui/list_tile.h"

#include "app/ui/focus_visibility.h"
#include "app/ui/tile_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pelorin {

ListTile::ListTile(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
    tileOpensWithEnter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(56);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 8, 16, 8);
    m_row->setSpacing(16);

    m_leading = new QLabel(this);
    m_leading->hide();
    m_row->addWidget(m_leading, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    // Plain text keeps markup in a title from being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPixelSize(14);
    m_subtitle->setFont(subtitleFont);
    // A hidden label takes no room in the layout, nor the spacing beside it.
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts, 1);

    m_trailing = new QLabel(this);
    m_trailing->hide();
    m_row->addWidget(m_trailing, 0, Qt::AlignVCenter);

    // Lets clicks on a label reach the button beneath it.
    for (QLabel* label : {m_leading, m_title, m_subtitle, m_trailing})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ListTile::setLeading(const QPixmap& pixmap)
{
    m_leading->setPixmap(pixmap);
    m_leading->setVisible(!pixmap.isNull());
}

// Takes the place of the pixmap label at the row's start; the layout makes the widget a child of
// the tile.
void ListTile::setLeadingWidget(QWidget* widget)
{
    m_leading->hide();
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void ListTile::setTitle(const QString& title)
{
    m_title->setText(title);
    // The title sits in a child label, so the button needs its name set for screen readers.
    setAccessibleName(title);
}

void ListTile::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // Clearing the subtitle brings the one-line minimum of 56 back.
    setMinimumHeight(subtitle.isEmpty() ? 56 : 64);
}

void ListTile::setTrailing(const QPixmap& pixmap)
{
    m_trailing->setPixmap(pixmap);
    m_trailing->setVisible(!pixmap.isNull());
}

void ListTile::setTitleColor(const QColor& color)
{
    // Works on a copy of the label's palette, so its other colours stay.
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, color);
    m_title->setPalette(pal);
}

void ListTile::setSubtitleColor(const QColor& color)
{
    QPalette pal = m_subtitle->palette();
    pal.setColor(QPalette::WindowText, color);
    m_subtitle->setPalette(pal);
}

// Replaces the 16-pixel default as a whole, so the given font must carry its own size.
void ListTile::setTitleFont(const QFont& font)
{
    m_title->setFont(font);
}

QString ListTile::title() const
{
    return m_title->text();
}

QString ListTile::subtitle() const
{
    return m_subtitle->text();
}

QSize ListTile::sizeHint() const
{
    // A layout hint 40 high is raised to the minimum of 56.
    return layout()->sizeHint().expandedTo(minimumSize());
}

void ListTile::paintEvent(QPaintEvent*)
{
    // Nothing to draw at rest, as the labels paint themselves.
    if (!m_hovered && !FocusVisibility::shows(*this))
        return;
    QPainter p(this);
    QColor veil = palette().color(QPalette::WindowText);
    // Focus outranks hover: a row with both gets 0.10, not the sum.
    veil.setAlphaF(FocusVisibility::shows(*this) ? 0.10 : 0.06);
    p.fillRect(rect(), veil);
}

void ListTile::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    // The veil depends on the flag, so each change needs a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void ListTile::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace pelorin
