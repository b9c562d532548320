/*
 * Puts a small sign at the head of line fields and colours it by the theme. add() records each
 * action with its kind, and restyle() goes through those records to draw the icons. A sign is
 * blank until restyle() has run after its add().
 */
#include "app/community/listing_composer_field_signs.h"

#include "app/ui/app_theme.h"
#include "app/ui/community_signs.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/sign_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>

namespace pelorin {

namespace {

constexpr int kComposerSignSize = 18;

// A banknote with its round mark, for the pay field.
QIcon composerPaySign(const QColor& colour)
{
    return gridSignIcon(kComposerSignSize, [colour](QPainter& p) {
        p.setPen(QPen(colour, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
        p.drawLine(QPointF(5.5, 9), QPointF(5.5, 9.01));
        p.drawLine(QPointF(18.5, 15), QPointF(18.5, 15.01));
    });
}

} // namespace

QAction* ListingComposerFieldSigns::add(QLineEdit* field, Sign sign)
{
    // The line edit owns the action it creates, so m_signs holds borrowed pointers: the fields
    // must still exist when restyle() runs.
    QAction* action = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_signs.emplace_back(action, sign);
    return action;
}

void ListingComposerFieldSigns::restyle() const
{
    const ColorScheme& scheme = AppTheme::current().scheme;
    for (const auto& [action, sign] : m_signs) {
        // A new Sign needs a case here, or its icon stays empty.
        switch (sign) {
        case Sign::Place:
            action->setIcon(communitySignIcon(CommunitySign::MapPin, kComposerSignSize, scheme.onSurfaceVariant));
            break;
        case Sign::Calendar:
            action->setIcon(nauticalIcon(NauticalIcon::Calendar, kComposerSignSize, scheme.primary));
            break;
        case Sign::Pay:
            action->setIcon(composerPaySign(scheme.onSurfaceVariant));
            break;
        }
    }
}

} // namespace pelorin
