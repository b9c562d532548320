/*
 * Holds the charter editor's stateless rules, each working on what the caller passes in.
 * setSingleDay and applyPickedDate change the given CharterEditorValues; the others just compute a
 * result. Dates are read and written through CharterDates in one language, and the pick helpers
 * fall back to the caller's today or now.
 */
#include "app/finance/charter_editor_rules.h"

#include "app/core/texts.h"
#include "app/finance/charter_dates.h"

#include <array>

namespace pelorin {

// Bareboat uses steps at any window size; other modes do so once either side is under 700, so 700
// by 700 does not.
bool CharterEditorRules::useStepNavigation(const QString& mode, const QSize& window)
{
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
    // at() checks the index, so a step outside the table throws std::out_of_range; a negative one
    // becomes a huge size_t and throws too.
    const auto& [greek, english] = titles.at(std::size_t(step));
    return pickText(language, greek, english);
}

QString CharterEditorRules::stepLine(int step, const QString& language)
{
    return pickText(language, "Βήμα", "Step") + QStringLiteral(" %1 / %2  •  ").arg(step + 1).arg(kStepCount)
        + stepTitle(step, language);
}

QString CharterEditorRules::vatIllustration(const CharterEditorValues& values)
{
    QString priceText = values.text(QStringLiteral("gross_cents")).trimmed();
    priceText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool readable = false;
    double price = priceText.toDouble(&readable);
    if (!readable)
        price = 0;
    // A price of 1000, 50 percent taxable at a rate of 12, gives 60.00.
    const double vat = price * values.taxablePercent / 100 * values.vatRate / 100;
    const QString amount = QString::number(vat, 'f', 2);
    if (values.language == QLatin1String("el"))
        return QStringLiteral("Ενδεικτικός ΦΠΑ (αν ο ναύλος είναι χωρίς ΦΠΑ): ") + amount + QStringLiteral(" €");
    return QStringLiteral("Illustrative VAT (if charter price excludes VAT): €") + amount;
}

bool CharterEditorRules::setSingleDay(CharterEditorValues& values, bool singleDay)
{
    // Without a real change the texts stay, so typed days and hours are not reset to the defaults
    // below.
    if (values.singleDay == singleDay)
        return false;
    values.singleDay = singleDay;
    values.texts.insert(QStringLiteral("charter_days"), singleDay ? QStringLiteral("0") : QStringLiteral("1"));
    values.texts.insert(QStringLiteral("charter_hours"), singleDay ? QStringLiteral("4") : QStringLiteral("0"));
    return true;
}

QDate CharterEditorRules::dateToPick(const QString& text, const QString& language, const QDate& today)
{
    const QDate date = CharterDates::parseDate(text, language).value_or(today);
    // A date outside 2000 to 2099 is replaced by today, just like unreadable text.
    return date.year() >= 2000 && date.year() <= 2099 ? date : today;
}

void CharterEditorRules::applyPickedDate(CharterEditorValues& values, const QString& key, const QDate& date)
{
    values.texts.insert(key, CharterDates::displayDate(date, values.language));
    if (key != QLatin1String("start_date"))
        return;
    // A start picked after the end pulls the end along: start 10 June with end 5 June makes both
    // 10 June. An unreadable end is left as typed.
    const std::optional<QDate> end = CharterDates::parseDate(values.text(QStringLiteral("end_date")), values.language);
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
        // "9:05" passes, while "24:00" and "12:60" fall through to now.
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
