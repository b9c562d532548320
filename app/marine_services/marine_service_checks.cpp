/*
 * Checks the typed phone, e-mail address and website, returning a message for a bad value and
 * nothing for a good one. Each check trims its own copy and accepts an empty text, so these fields
 * are optional and the entry is not altered. marineServiceEntryProblems() runs all three and
 * gathers every problem, so one pass can mark several fields.
 */
#include "app/marine_services/marine_service_checks.h"

#include "app/core/texts.h"

#include <QRegularExpression>

namespace pelorin {

std::optional<QString> marinePhoneProblem(const QString& phone, const QString& language)
{
    const QString typed = phone.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    static const QRegularExpression shape(QStringLiteral("^\\+?[0-9 ()./-]+$"));
    qsizetype digits = 0;
    // isDigit() also accepts digits of other scripts, hence the limit to ASCII. The pattern
    // restricts the characters and this count the length: "+30 210 1234567" has 12 digits and
    // passes, while "12" or "()-" has too few.
    for (const QChar c : typed)
        digits += c.isDigit() && c.unicode() < 128 ? 1 : 0;
    if (shape.match(typed).hasMatch() && digits >= 3 && digits <= 15)
        return std::nullopt;
    return pickText(language, "Βάλε έγκυρο τηλέφωνο, π.χ. +30 210 1234567.",
                    "Enter a valid phone number, e.g. +30 210 1234567.");
}

std::optional<QString> marineEmailProblem(const QString& email, const QString& language)
{
    const QString typed = email.trimmed();
    static const QRegularExpression shape(QStringLiteral("^[^\\s@]+@[^\\s@.]+(\\.[^\\s@.]+)+$"));
    if (typed.isEmpty() || shape.match(typed).hasMatch())
        return std::nullopt;
    return pickText(language, "Βάλε έγκυρο email, π.χ. info@marina.gr.",
                    "Enter a valid e-mail address, e.g. info@marina.gr.");
}

std::optional<QString> marineWebsiteProblem(const QString& website, const QString& language)
{
    const QString typed = website.trimmed();
    // The Website button puts "https://" in front of an address typed without it.
    static const QRegularExpression shape(
        QStringLiteral("^(https?://)?[^\\s/?#@.]+(\\.[^\\s/?#@.]+)+\\.?(:[0-9]{1,5})?([/?#]\\S*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // The scheme is optional and may be in capitals, but the host needs a dot: "marina" fails and
    // "marina.gr/berths" passes.
    if (typed.isEmpty() || shape.match(typed).hasMatch())
        return std::nullopt;
    return pickText(language, "Βάλε έγκυρη ιστοσελίδα, π.χ. www.marina.gr.",
                    "Enter a valid website, e.g. www.marina.gr.");
}

FieldProblems marineServiceEntryProblems(const MarineServiceEntry& entry, const QString& language)
{
    FieldProblems found;
    if (const std::optional<QString> problem = marinePhoneProblem(entry.phone, language))
        found.push_back({QStringLiteral("phone"), *problem});
    if (const std::optional<QString> problem = marineEmailProblem(entry.email, language))
        found.push_back({QStringLiteral("email"), *problem});
    if (const std::optional<QString> problem = marineWebsiteProblem(entry.website, language))
        found.push_back({QStringLiteral("website"), *problem});
    return found;
}

} // namespace pelorin
