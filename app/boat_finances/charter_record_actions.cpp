/*
 * Adds the damage mark and the delete icon to a charter card's row. The mark goes in hidden and a
 * coroutine looks up the damage, filling and showing the mark later if there is any, so building
 * the card does not wait for the lookup. The delete icon depends on a permission and leads to the
 * screen's own delete action.
 */
#include "app/boat_finances/charter_record_actions.h"

#include "app/boat_finances/boat_finances_screen.h"
#include "app/boats/boat_access.h"
#include "app/charters/bareboat_damage_lookup.h"
#include "app/charters/charter_summary.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/screen_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace pelorin {

namespace {

// Outlines a triangle with an exclamation mark. The single point at the bottom shows as a round
// dot because the pen is 2 wide with round caps.
QPixmap recordActionWarningPixmap(const QColor& colour, qreal devicePixelRatio)
{
    return gridSignPixmap(20, devicePixelRatio, [colour](QPainter& p) {
        QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath triangle;
        triangle.moveTo(12, 3.5);
        triangle.lineTo(21.5, 20);
        triangle.lineTo(2.5, 20);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
    });
}

// Empty until the lookup answers yes; a failed lookup leaves the card without the mark.
QCoro::Task<> recordActionShowDamage(QLabel* mark, QString charterUuid, QString language)
{
    // The page can be rebuilt during the lookup and take the mark with it, so the guard is set up
    // before the first suspension.
    ScreenGuard guard(mark);
    try {
        QCoro::Task<bool> looking = BareboatDamageLookup::hasBareboatDamage(AccountDatabaseContext::of(mark),
                                                                            charterUuid);
        const bool damaged = co_await std::move(looking);
        // The guard is asked first: once the label is gone, nothing below may touch it.
        if (!guard.ok() || !damaged)
            co_return;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Damage mark lookup failed: ") + errorText(error));
        co_return;
    }
    mark->setPixmap(recordActionWarningPixmap(AppTheme::current().scheme.error, mark->devicePixelRatioF()));
    mark->setToolTip(pickText(language, "Καταγεγραμμένη ζημιά / συμβάν", "Recorded damage / incident"));
    mark->setAccessibleName(mark->toolTip());
    mark->show();
}

} // namespace

// The layout must already hold the card's lines as its first item, since the mark is inserted at
// index 1.
void addCharterRecordActions(BoatFinancesScreen* screen, const QString& language, const Row& charter,
                             QHBoxLayout* layout, QWidget* parent)
{
    const QString uuid = CharterSummary::fromRow(charter).uuid;
    // A charter without a uuid cannot be looked up, so it gets no mark at all.
    if (!uuid.isEmpty()) {
        auto* mark = new QLabel(parent);
        mark->setObjectName(QStringLiteral("charterDamageMark"));
        // A hidden widget takes no room in a box layout, so a card without damage shows no gap.
        mark->hide();
        // Right after the card's lines, ahead of the action icons.
        layout->insertWidget(1, mark, 0, Qt::AlignTop | Qt::AlignHCenter);
        // Not awaited: the task carries on by itself after this function has returned.
        recordActionShowDamage(mark, uuid, language);
    }
    // Stands after the mark on purpose: the permission governs deleting only, and the mark shows
    // without it.
    if (!BoatAccess::allows(screen, CrewPermission::FinancesDelete))
        return;
    auto* remove = new QToolButton(parent);
    remove->setObjectName(QStringLiteral("charterDelete"));
    remove->setIcon(fleetIcon(FleetIcon::Delete, 20, AppTheme::current().scheme.error));
    remove->setToolTip(pickText(language, "Διαγραφή", "Delete"));
    remove->setAccessibleName(remove->toolTip());
    remove->setCursor(Qt::PointingHandCursor);
    remove->setAutoRaise(true);
    QObject::connect(remove, &QToolButton::clicked, screen, [screen, charter] { screen->deleteCharter(charter); });
    layout->addWidget(remove, 0, Qt::AlignTop);
}

} // namespace pelorin
