/*
 * A row of two buttons that shows, picks and clears one optional date. Picking and clearing both
 * end in setDate, which stores the date, redraws the row and then emits changed, so a listener
 * reading date() already sees the new value. The constructor draws through refresh alone and emits
 * nothing.
 */
#include "app/equipment_services/battery_date_row.h"

#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pelorin {

// Bounds for the picker only; a date given to the constructor or to setDate is not checked against
// them.
const QDate BatteryDateRow::kFirst(2000, 1, 1);
const QDate BatteryDateRow::kLast(2100, 1, 1);

BatteryDateRow::BatteryDateRow(const QString& name, const QString& label, std::optional<QDate> date,
                               const QString& language, QWidget* parent)
    : QWidget(parent), m_label(label), m_language(language), m_date(date)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_row = new QPushButton(this);
    m_row->setObjectName(name + QStringLiteral("Pick"));
    m_row->setFlat(true);
    m_row->setCursor(Qt::PointingHandCursor);
    // A QCoro task starts running when it is called, so the returned one can be dropped here.
    connect(m_row, &QPushButton::clicked, this, [this] { pick(); });
    row->addWidget(m_row, 1);
    m_clear = new QPushButton(buttonText(QStringLiteral("×")), this);
    m_clear->setObjectName(name + QStringLiteral("Clear"));
    m_clear->setFlat(true);
    m_clear->setToolTip(pickText(language, "Καθαρισμός", "Clear"));
    m_clear->setFixedWidth(36);
    connect(m_clear, &QPushButton::clicked, this, [this] { setDate(std::nullopt); });
    row->addWidget(m_clear);
    refresh();
}

void BatteryDateRow::setDate(std::optional<QDate> date)
{
    m_date = date;
    refresh();
    emit changed();
}

// Opens on the stored date, or on today when there is none. Cancelling yields no date and leaves
// the stored one alone. The guard is asked after the wait because the row may be gone by the time
// the dialog closes.
QCoro::Task<> BatteryDateRow::pick()
{
    ScreenGuard guard(this);
    const QDate start = m_date.value_or(Clock::instance().now().date());
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, m_label, start, kFirst, kLast, QStringLiteral("OK"), pickText(m_language, "ΑΚΥΡΟ", "CANCEL"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    setDate(*picked);
}

void BatteryDateRow::refresh()
{
    // The empty row asks for a contrast of only 2.0, as its grey reaches about 2.4 on white and
    // would fail the 4.5 asked of a set date.
    const AppTheme theme = AppTheme::current();
    const QColor background = theme.palette().color(QPalette::Window);
    // Grey while empty, dark navy once set; the theme's own roles where those would not read.
    const QColor colour = m_date
        ? readableOn(QColor::fromRgba(0xFF0A2540u), background, theme.scheme.onSurface, 4.5)
        : readableOn(QColor::fromRgba(0xFF9BA8B5u), background, theme.scheme.onSurfaceVariant, 2.0);
    m_row->setText(buttonText(m_date ? QStringLiteral("📅  ") + m_label + QStringLiteral(": ")
                                      + EquipmentLabels::formatDate(m_date->toString(Qt::ISODate))
                                     : QStringLiteral("📅  ") + m_label));
    m_row->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; text-align: left; padding: 8px 4px; }").arg(colour.name()));
    m_clear->setVisible(m_date.has_value());
}

} // namespace pelorin
