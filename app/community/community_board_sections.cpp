/*
 * Builds two framed blocks for the board, a heading row and an empty-state card, from an icon and
 * texts given by the caller. Each call reads the current theme once and writes its colours into
 * the new widgets. Every child is created under the frame, so deleting the frame deletes them, and
 * the frame itself belongs to the parent passed in.
 */
#include "app/community/community_board_sections.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

QWidget* communitySectionHeading(const QPixmap& icon, const QString& title, const QString& subtitle, QWidget* trailing,
                                 QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* frame = new QFrame(parent);
    // A dynamic property that a style sheet can select on, so the frame's look need not be set
    // here.
    frame->setProperty("card", true);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    auto* tile = new QLabel(frame);
    tile->setPixmap(icon);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(theme.scheme.primaryContainer.name()));
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(title, 18, 700, theme.scheme.onSurface, frame));
    texts->addWidget(plainLabel(subtitle, 13, 400, theme.scheme.onSurfaceVariant, frame));
    // The stretch of 1 gives the texts all spare width, which pushes the trailing control to the
    // row's end.
    row->addLayout(texts, 1);
    if (trailing) {
        // The frame takes over ownership of the control, so the caller must not delete it
        // separately. With null the row ends at the texts.
        trailing->setParent(frame);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return frame;
}

QWidget* communityEmptyCard(const QPixmap& icon, const QString& title, const QString& message, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(10);
    auto* badge = new QLabel(frame);
    badge->setPixmap(icon);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 64 by 64 size, which makes the badge a full circle; changing
    // one means changing the other.
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 32px;").arg(theme.scheme.secondaryContainer.name()));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    QLabel* heading = plainLabel(title, 16, 700, theme.scheme.onSurface, frame);
    // The object name lets the heading be found among the frame's children.
    heading->setObjectName(QStringLiteral("emptyCardTitle"));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    QLabel* text = plainLabel(message, 14, 400, theme.scheme.onSurfaceVariant, frame);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    return frame;
}

} // namespace pelorin
