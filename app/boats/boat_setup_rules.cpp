/*
 * Parses the typed entries of the set-up form and decides whether they may be saved. The parsers
 * return null for text they cannot read, and check builds on them to tell a blank entry, which is
 * allowed except for the name, from a wrong one. It returns at the first failing step, but gathers
 * the faulty measurements and person count into a single message. The same parsers serve
 * BoatSetupForm::toBoat, so what is checked here is read the same way when the record is built.
 */
#include "app/boats/boat_setup_rules.h"

#include "app/core/texts.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace pelorin {

std::optional<double> BoatSetupRules::optionalPositiveDecimal(const QString& text)
{
    QString entry = text.trimmed();
    // Grouping separators are not supported: "1,234.5" turns into "1.234.5", which has two points
    // and fails the pattern below.
    entry.replace(QLatin1Char(','), QLatin1Char('.'));
    if (entry.isEmpty())
        return std::nullopt;
    // Accepts "12", "12.", ".5" and "1e3", but not a lone "." or an exponent without digits before
    // it.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!decimal.match(entry).hasMatch())
        return std::nullopt;
    // Out of range the C locale gives an infinity or zero and says so; either is a value here.
    bool inRange = false;
    return QLocale::c().toDouble(entry, &inRange);
}

bool BoatSetupRules::validPositiveDecimal(const QString& text)
{
    // A blank entry has to be accepted before parsing, since optionalPositiveDecimal gives null
    // for blank and for unreadable text alike.
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<double> value = optionalPositiveDecimal(text);
    // Refuses "1e999", which overflows to infinity, as well as "0", "-3" and "1e-999", which
    // underflows to zero.
    return value && std::isfinite(*value) && *value > 0;
}

std::optional<qint64> BoatSetupRules::optionalInteger(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString entry = text.trimmed();
    if (!integer.match(entry).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = entry.toLongLong(&ok, 10);
    // Digits alone do not make a usable number: 9223372036854775808 is one above the largest
    // qint64 and gives null.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool BoatSetupRules::isCalendarDate(const QString& text)
{
    // Leading zeros are required, so "2030-1-5" is refused here. The text is not trimmed, which is
    // left to the caller.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!shape.match(text).hasMatch())
        return false;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The shape alone would let "2030-02-30" through, which is no valid day. Writing the date out
    // again and comparing makes sure that it was read exactly as typed.
    return date.isValid() && date.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

std::optional<BoatSetupProblem> BoatSetupRules::check(const BoatSetupForm& form, bool companiesLoaded,
                                                      const QString& language, int currentYear)
{
    using Place = BoatSetupProblem::Place;
    if (form.name.trimmed().isEmpty())
        return BoatSetupProblem{Place::NameField,
                                pickText(language, "Συμπλήρωσε το όνομα του σκάφους", "Please enter the boat name"),
                                &BoatSetupForm::name};
    // Without the company list the user could not have chosen a company, so the save is refused.
    // No entry is at fault, hence the null field.
    if (!companiesLoaded)
        return BoatSetupProblem{Place::Bar,
                                pickText(language, "Δεν φορτώθηκαν οι εταιρείες. Δοκίμασε ξανά.",
                                         "Companies could not be loaded. Please retry."),
                                nullptr};

    if (!form.constructionYear.trimmed().isEmpty()) {
        const std::optional<qint64> year = optionalInteger(form.constructionYear);
        // Both ends are allowed: with currentYear 2030, the years 1800 and 2030 pass while 1799
        // and 2031 fail.
        if (!year || *year < 1800 || *year > currentYear)
            return BoatSetupProblem{Place::Bar,
                                    pickText(language, "Μη έγκυρο έτος ναυπήγησης", "Invalid construction year"),
                                    &BoatSetupForm::constructionYear};
    }

    const QString registryDate = form.eRegistryDate.trimmed();
    if (!registryDate.isEmpty() && !isCalendarDate(registryDate))
        return BoatSetupProblem{Place::Bar, pickText(language, "Χρησιμοποίησε ημερομηνία ΕΕΕΕ-ΜΜ-ΗΗ", "Use YYYY-MM-DD"),
                                &BoatSetupForm::eRegistryDate};

    QStringList invalid;
    QString BoatSetupForm::*first = nullptr;
    // Adds the field's label to the message and remembers the first faulty field, so the calls
    // below must follow the order of the form.
    const auto fault = [&](QString BoatSetupForm::*field, const char* greek, const char* english) {
        invalid << pickText(language, greek, english);
        if (!first)
            first = field;
    };
    if (!validPositiveDecimal(form.lengthOverall))
        fault(&BoatSetupForm::lengthOverall, "Ολικό μήκος (LOA)", "Length overall (LOA)");
    if (!validPositiveDecimal(form.grossTonnage))
        fault(&BoatSetupForm::grossTonnage, "Ολική χωρητικότητα (GT)", "Gross tonnage (GT)");
    if (!form.maximumPersons.trimmed().isEmpty()) {
        const std::optional<qint64> persons = optionalInteger(form.maximumPersons);
        if (!persons || *persons < 1)
            fault(&BoatSetupForm::maximumPersons, "Μέγιστος αριθμός επιβαινόντων", "Maximum persons on board");
    }
    // A length of "abc" with "0" persons gives "Check these fields: Length overall (LOA), Maximum
    // persons on board. Enter positive numbers." and points to the length.
    if (!invalid.isEmpty()) {
        const QString separator = QStringLiteral(", ");
        return BoatSetupProblem{
            Place::Bar,
            pickText(language, "Έλεγξε τα πεδία: ", "Check these fields: ") + invalid.join(separator)
                + pickText(language, ". Χρησιμοποίησε θετικούς αριθμούς.", ". Enter positive numbers."),
            first};
    }
    return std::nullopt;
}

} // namespace pelorin
