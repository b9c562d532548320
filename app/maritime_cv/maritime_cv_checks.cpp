#include "app/maritime_cv/maritime_cv_checks.h"

#include "app/core/field_problem.h"
#include "app/core/texts.h"
#include "app/marine_services/marine_service_checks.h"
#include "app/maritime_cv/maritime_cv_calendar_rules.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace pelorin {

namespace {

// An amount as the decimal keyboard gives it: digits, at most one decimal mark, no sign.
std::optional<double> cvCheckAmount(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

QString cvCheckDetail(const JsonValue& details, const char* key)
{
    const JsonValue value = details.value(QString::fromLatin1(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

std::vector<MaritimeCvProblem> cvCheckBooking(const JsonValue& details, const QString& language)
{
    std::vector<MaritimeCvProblem> found;
    if (const std::optional<QString> problem = marinePhoneProblem(cvCheckDetail(details, "phone"), language))
        found.push_back({QStringLiteral("phone"), *problem, {}});
    const QString amountText = cvCheckDetail(details, "amount");
    const QString paidText = cvCheckDetail(details, "paid");
    const std::optional<double> amount = cvCheckAmount(amountText);
    const std::optional<double> paid = cvCheckAmount(paidText);
    if (!amountText.isEmpty() && !amount)
        found.push_back({QStringLiteral("amount"), unreadableNumberText(language), {}});
    if (!paidText.isEmpty() && !paid)
        found.push_back({QStringLiteral("paid"), unreadableNumberText(language), {}});
    // Per day, week or month the agreed figure is no total, so nothing caps what was received.
    // "1.000" may be a thousand as written in Greek or one with decimals: no comparison then.
    static const QRegularExpression thousands(QStringLiteral("[.,][0-9]{3}$"));
    const bool ambiguous = thousands.match(amountText).hasMatch() || thousands.match(paidText).hasMatch();
    if (amount && paid && !ambiguous && *paid > *amount && maritimeCvBookingUnit(details) == QLatin1String("total"))
        found.push_back({QStringLiteral("paid"),
                         pickText(language, "Το ποσό που εισπράχθηκε ξεπερνά τη συμφωνημένη αμοιβή.",
                                  "The amount received is more than the agreed payment."),
                         {}});
    return found;
}

} // namespace

std::vector<MaritimeCvProblem> maritimeCvProblems(const MaritimeCvForm& form, const QString& language)
{
    // The years and the rate are the member's own words ("10+", "from 150"): kept as typed.
    std::vector<MaritimeCvProblem> found;
    if (!form.bookingDetails.isObject())
        return found;
    QStringList days = form.bookingDetails.keys();
    std::sort(days.begin(), days.end());
    for (const QString& day : days) {
        const JsonValue details = form.bookingDetails.value(day);
        std::vector<MaritimeCvProblem> booking = cvCheckBooking(details, language);
        if (booking.empty())
            continue;
        QStringList sharing;
        for (const QString& other : days) {
            if (form.bookingDetails.value(other) == details)
                sharing << other;
        }
        for (MaritimeCvProblem& problem : booking) {
            problem.days = sharing;
            found.push_back(std::move(problem));
        }
        break;
    }
    return found;
}

} // namespace pelorin
