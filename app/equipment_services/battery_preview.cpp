/*
 * Boils a stored battery sheet down to a summary, a maker line and one warning, and picks the
 * colours to go with it. BatteryPreview::of gathers the parts that are set, then weighs the
 * replacement date and, only if that leaves the state calm, the check date. State and day count
 * together give the warning text, while the state alone gives the colours. The current time is
 * passed in by the caller.
 */
#include "app/equipment_services/battery_preview.h"

#include "app/core/texts.h"
#include "app/equipment_services/battery_metadata.h"

#include <QStringList>

namespace pelorin {

namespace {

QString batteryPreviewWarning(BatteryPreview::State state, qint64 days, const QString& language)
{
    // Overdue counts arrive negative and lose their sign here, because the wording already says
    // which side of the date it is.
    const QString n = QString::number(days < 0 ? -days : days);
    switch (state) {
    case BatteryPreview::State::ReplaceOverdue:
        return pickText(language, "🔴 Αντικατάσταση! (" + n + "μ πέρασε)", "🔴 Replace! (" + n + "d overdue)");
    case BatteryPreview::State::ReplaceSoon:
        return pickText(language, "🟠 Αντικατάσταση σε " + n + "μ", "🟠 Replace in " + n + " d");
    case BatteryPreview::State::CheckOverdue:
        return pickText(language, "🟠 Έλεγχος! (" + n + "μ πέρασε)", "🟠 Check! (" + n + "d overdue)");
    case BatteryPreview::State::CheckSoon:
        return pickText(language, "🟡 Έλεγχος σε " + n + "μ", "🟡 Check in " + n + "d");
    case BatteryPreview::State::Calm:
        break;
    }
    return {};
}

} // namespace

std::optional<BatteryPreview> BatteryPreview::of(const SqlValue& metadata, const QDateTime& now,
                                                 const QString& language)
{
    const std::optional<BatteryMetadata> sheet = BatteryMetadata::fromJsonString(
        metadata.isNull() ? std::nullopt : std::optional<QString>(metadata.toText()));
    if (!sheet || sheet->isEmpty())
        return std::nullopt;

    QStringList parts;
    if (sheet->batteryType && !sheet->batteryType->isEmpty())
        parts << *sheet->batteryType;
    if (sheet->voltage)
        parts << QString::number(*sheet->voltage) + QLatin1Char('V');
    if (sheet->capacityAh)
        parts << QString::number(*sheet->capacityAh) + QStringLiteral("Ah");
    if (sheet->cca)
        parts << QString::number(*sheet->cca) + QStringLiteral("CCA");
    // A single battery goes unmarked; two show as ×2.
    if (sheet->quantity && *sheet->quantity > 1)
        parts << QStringLiteral("×") + QString::number(*sheet->quantity);
    const QString manufacturer = sheet->manufacturer.value_or(QString());
    // A sheet holding only dates, or a model without a manufacturer, gives no preview, even when
    // its replacement is overdue.
    if (parts.isEmpty() && manufacturer.isEmpty())
        return std::nullopt;

    BatteryPreview preview;
    if (!parts.isEmpty())
        preview.summary = QStringLiteral("🔋 ") + parts.join(QStringLiteral(" • "));
    if (!manufacturer.isEmpty()) {
        const QString model = sheet->model.value_or(QString());
        preview.makerLine = model.isEmpty() ? manufacturer : manufacturer + QLatin1Char(' ') + model;
    }

    qint64 days = 0;
    if (const std::optional<QDate> replace = sheet->effectiveReplaceDate()) {
        // A replacement 180 days ahead is announced, one 181 days ahead is not.
        days = daysUntil(*replace, now);
        if (days < 0)
            preview.state = State::ReplaceOverdue;
        else if (days <= kReplaceWarningDays)
            preview.state = State::ReplaceSoon;
    }
    // A distant replacement leaves the state calm, so the check may still speak. days is then
    // overwritten and goes with whichever state is set last.
    if (preview.state == State::Calm) {
        if (const std::optional<QDate> check = sheet->effectiveNextCheckDate()) {
            days = daysUntil(*check, now);
            if (days < 0)
                preview.state = State::CheckOverdue;
            else if (days <= kCheckWarningDays)
                preview.state = State::CheckSoon;
        }
    }
    preview.warning = batteryPreviewWarning(preview.state, days, language);
    return preview;
}

qint64 BatteryPreview::daysUntil(const QDate& day, const QDateTime& now)
{
    // Integer division drops the part day. At noon on 9 May the midnight starting 10 May is 12
    // hours ahead and gives 0; the midnight starting 9 May is 12 hours back and also gives 0. A
    // date therefore turns overdue (-1) only 24 hours after its midnight.
    return now.msecsTo(QDateTime(day, QTime(0, 0))) / (24LL * 60 * 60 * 1000);
}

BatteryPreview::Colours BatteryPreview::colours(State state)
{
    switch (state) {
    case State::ReplaceOverdue:
        // The literals run alpha, red, green, blue, so the leading FF makes each colour opaque.
        return {QColor::fromRgba(0xFFFFEBEEu), QColor::fromRgba(0xFFE57373u), QColor::fromRgba(0xFFB71C1Cu),
                QColor::fromRgba(0xFFC62828u)};
    case State::ReplaceSoon:
    case State::CheckOverdue:
        return {QColor::fromRgba(0xFFFFF3E0u), QColor::fromRgba(0xFFFFB74Du), QColor::fromRgba(0xFFE65100u),
                QColor::fromRgba(0xFFEF6C00u)};
    case State::CheckSoon:
        return {QColor::fromRgba(0xFFFFFDE7u), QColor::fromRgba(0xFFFBC02Du), QColor::fromRgba(0xFFE65100u),
                QColor::fromRgba(0xFFEF6C00u)};
    case State::Calm:
        break;
    }
    return {QColor::fromRgba(0xFFE3F2FDu), QColor::fromRgba(0xFF90CAF9u), QColor::fromRgba(0xFF0D47A1u),
            QColor::fromRgba(0xFF1565C0u)};
}

} // namespace pelorin
