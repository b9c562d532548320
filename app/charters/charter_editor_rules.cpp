/*
 * Holds the charter editor's decisions that need no widgets or database: how its steps are walked
 * and titled, which step shows a field, and how picked dates, times and the single-day choice
 * change the values. The methods keep no state of their own beyond fixed tables; those that change
 * something work on the CharterEditorValues passed in. refusalPlace joins the step lookup, the
 * step line and the field label into the text that tells the user where an error lies.
 */
#include "app/charters/charter_editor_rules.h"

#include "app/charters/charter_dates.h"
#include "app/charters/charter_editor_fields.h"
#include "app/core/texts.h"

#include <QHash>
#include <QStringList>
#include <array>

namespace pelorin {

bool CharterEditorRules::useStepNavigation(const QString& mode, const QSize& window)
{
    // Bareboat uses steps at any window size. Otherwise one short side is enough: 699 by 900 uses
    // steps, 700 by 700 does not.
    return mode == QLatin1String("bareboat") || window.width() < 700 || window.height() < 700;
}

QString CharterEditorRules::stepTitle(int step, const QString& language)
{
    static const std::array<std::pair<const char*, const char*>, kStepCount> titles{{
        {"Ναύλωση", "Charter"},
        {"Πλατφόρμα", "Platform"},
        {"Πληρωμές", "Payments"},
        {"Έξοδα", "Costs"},
        {"Σύνολα", "Totals"},
        {"Παράδοση / Επιστροφή", "Check-in / Check-out"},
        {"Επιβάτες", "Passengers"},
    }};
    // The position in the table is the step number, and the Greek title comes first in each pair.
    // at() throws for a step outside the table.
    const auto& [greek, english] = titles.at(std::size_t(step));
    return pickText(language, greek, english);
}

QString CharterEditorRules::stepLine(int step, const QString& language)
{
    // Steps count from 0 inside and from 1 on screen, so step 2 reads "Step 3 / 7  •  Payments".
    return pickText(language, "Βήμα", "Step") + QStringLiteral(" %1 / %2  •  ").arg(step + 1).arg(kStepCount)
        + stepTitle(step, language);
}

std::optional<int> CharterEditorRules::stepOfField(const QString& key)
{
    // The index of a list is its step, so the lists must keep the order of the titles. The last
    // two steps have no keys here, and gross_cents belongs to Totals, not Payments.
    static const QHash<QString, int> steps = [] {
        QHash<QString, int> byKey;
        const std::array<QStringList, 5> shown{{
            {"booking_date", "start_date", "end_date", "start_time", "end_time", "charter_days", "charter_hours",
             "customer_name", "customer_email", "customer_phone", "departure_port", "arrival_port", "contract_number",
             "invoice_number", "notes"},
            {"platform_name", "platform_paid_cents", "platform_withheld_cents", "platform_net_input"},
            {"bank_paid_cents", "card_paid_cents", "cash_paid_cents", "deposit_cents", "direct_cash_receipt"},
            {"supermarket_cents", "diesel_cents", "laundry_cents", "sailor_cents", "skipper_cents", "other_cents",
             "cleaning_cents", "cleaning_provider", "cleaning_date", "cleaning_notes"},
            {"gross_cents"},
        }};
        for (std::size_t step = 0; step < shown.size(); ++step)
            for (const QString& key : shown[step])
                byKey.insert(key, int(step));
        // The skipper details are shown on the first step, so their keys all map to 0.
        for (const CharterEditorField& skipper : CharterEditorFields::skipperFields())
            byKey.insert(skipper.key, 0);
        return byKey;
    }();
    const auto found = steps.constFind(key);
    return found == steps.cend() ? std::nullopt : std::optional<int>(*found);
}

QString CharterEditorRules::refusalPlace(const QString& key, const QString& language)
{
    const std::optional<int> step = stepOfField(key);
    if (!step)
        return {};
    return stepLine(*step, language) + QStringLiteral(" \u203A ") + CharterEditorFields::label(key, language);
}

QString CharterEditorRules::vatIllustration(const CharterEditorValues& values)
{
    QString priceText = values.text(QStringLiteral("gross_cents")).trimmed();
    priceText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool readable = false;
    double price = priceText.toDouble(&readable);
    if (!readable)
        price = 0;
    // A price of 1000 with 50 percent taxable at a rate of 24 gives 120.00. An empty or unreadable
    // price counts as 0 and shows 0.00.
    const double vat = price * values.taxablePercent / 100 * values.vatRate / 100;
    const QString amount = QString::number(vat, 'f', 2);
    if (values.language == QLatin1String("el"))
        return QStringLiteral("Ενδεικτικός ΦΠΑ (αν ο ναύλος είναι χωρίς ΦΠΑ): ") + amount + QStringLiteral(" €");
    return QStringLiteral("Illustrative VAT (if charter price excludes VAT): €") + amount;
}

bool CharterEditorRules::setSingleDay(CharterEditorValues& values, bool singleDay)
{
    // Choosing the same setting again must not reset days or hours the user has typed.
    if (values.singleDay == singleDay)
        return false;
    values.singleDay = singleDay;
    // Days and hours exclude each other: a single day starts with 0 days and 4 hours, a longer
    // charter with 1 day and 0 hours.
    values.texts.insert(QStringLiteral("charter_days"), singleDay ? QStringLiteral("0") : QStringLiteral("1"));
    values.texts.insert(QStringLiteral("charter_hours"), singleDay ? QStringLiteral("4") : QStringLiteral("0"));
    return true;
}

QDate CharterEditorRules::dateToPick(const QString& text, const QString& language, const QDate& today)
{
    const QDate date = CharterDates::parseDate(text, language).value_or(today);
    // Today replaces a date that reads correctly but lies outside the years 2000 to 2099.
    return date.year() >= 2000 && date.year() <= 2099 ? date : today;
}

void CharterEditorRules::applyPickedDate(CharterEditorValues& values, const QString& key, const QDate& date)
{
    values.texts.insert(key, CharterDates::displayDate(date, values.language));
    if (key != QLatin1String("start_date"))
        return;
    const std::optional<QDate> end = CharterDates::parseDate(values.text(QStringLiteral("end_date")), values.language);
    // Only an end before the new start is moved: with a start picked on 10 June, an end of 5 June
    // becomes 10 June and one of 12 June stays. An unreadable end is left as typed.
    if (end && *end < date)
        values.texts.insert(QStringLiteral("end_date"), CharterDates::displayDate(date, values.language));
}

QTime CharterEditorRules::timeToPick(const QString& text, const QTime& now)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() == 2) {
        bool hourRead = false;
        bool minuteRead = false;
        const int hour = parts[0].toInt(&hourRead);
        const int minute = parts[1].toInt(&minuteRead);
        // "9:5" gives 09:05, while "24:00" or a text with seconds falls back to the current time.
        if (hourRead && minuteRead && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59)
            return QTime(hour, minute);
    }
    return now;
}

QString CharterEditorRules::timeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace pelorin
