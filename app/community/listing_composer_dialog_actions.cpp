#include "app/community/listing_composer_dialog.h"

#include "app/community/community_date_range_dialog.h"
#include "app/community/community_signs.h"
#include "app/community/listing_availability.h"
#include "app/community/listing_cv_fill.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"

#include <QAction>
#include <QEvent>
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

void ListingComposerDialog::save()
{
    if (m_availabilityLoading)
        return;
    ListingComposerCheck checked = ListingComposerRules::check(m_values, m_language);
    if (checked.error) {
        m_error = checked.error;
        refresh();
        return;
    }
    *m_result = ListingComposerSaved{m_values, std::move(checked.body)};
    ModalOverlay::close(this, true);
}

QCoro::Task<> ListingComposerDialog::pickDates()
{
    ScreenGuard guard(this);
    const CommunityDateRange bounds = ListingComposerRules::datesBounds(Clock::instance().now().date());
    QCoro::Task<std::optional<CommunityDateRange>> picking = CommunityDateRangeDialog::pick(this, bounds.start, bounds.end, std::nullopt);
    const std::optional<CommunityDateRange> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    m_values.dates = ListingComposerRules::datesText(*picked);
    refresh();
}

QCoro::Task<> ListingComposerDialog::switchAvailability(bool on)
{
    m_error.reset();
    if (!on) {
        m_values.availability.clear();
        refresh();
        co_return;
    }
    m_availabilityLoading = true;
    refresh();
    ScreenGuard guard(this);
    QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
    const JsonValue cv = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    m_values.availability = ListingAvailability::fromCv(cv, Clock::instance().now().date());
    m_availabilityLoading = false;
    if (m_values.availability.isEmpty())
        m_error = pickText(m_language, "Σημείωσε ημέρες στο ημερολόγιο του βιογραφικού σου και αποθήκευσέ το πρώτα.",
                           "Mark days in your CV calendar and save it first.");
    refresh();
}

QCoro::Task<> ListingComposerDialog::openCv()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> editing =
        RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeCv), MaritimeCvArguments{false}.toMap());
    co_await std::move(editing);
    if (!guard.ok())
        co_return;
    QCoro::Task<JsonValue> reading = ListingCvFill::readSavedCv();
    JsonValue cv = co_await std::move(reading);
    if (!guard.ok() || !ListingComposerRules::hasCv(cv))
        co_return;
    m_cv = std::move(cv);
    ListingCvFill::fillFromCv(m_cv, m_values, m_language);
    refresh();
}

bool ListingComposerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The dates field takes no typing: a tap anywhere on it opens the range picker.
    if (watched == m_dates && event->type() == QEvent::MouseButtonRelease)
        pickDates();
    return QWidget::eventFilter(watched, event);
}

void ListingComposerDialog::restyle()
{
    const ColorScheme& scheme = AppTheme::current().scheme;
    for (const auto& [action, sign] : m_fieldSigns) {
        if (sign == 0)
            action->setIcon(communitySignIcon(CommunitySign::MapPin, kComposerSignSize, scheme.onSurfaceVariant));
        else if (sign == 1)
            action->setIcon(nauticalIcon(NauticalIcon::Calendar, kComposerSignSize, scheme.primary));
        else
            action->setIcon(composerPaySign(scheme.onSurfaceVariant));
    }
    m_noCv->setTitleColor(scheme.primary);
    m_noCv->setSubtitleColor(scheme.onSurfaceVariant);
    m_noCv->setTrailing(nauticalPixmap(NauticalIcon::ArrowForward, 20, scheme.primary, devicePixelRatioF()));
}

} // namespace pelorin
