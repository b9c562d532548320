/*
 * Pure rules around a VIES lookup: checking a Greek tax number, reading the answer's members as
 * text, and turning the answer into company columns. viesCompany is the main path: it reads
 * members through viesText, settles the country code and adds the columns of splitViesAddress.
 * viesMatchesStoredTaxId then compares those columns with a stored tax ID, using the same country
 * code rule.
 */
#include "app/companies/vat_lookup_rules.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace pelorin {

namespace {

// ECMAScript's white space and line terminators: what a JavaScript trim and \s take.
const QString kViesBlank = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");

// Line breaks inside the address become single spaces too, which splitViesAddress relies on
// because a dot in its pattern does not match a newline.
QString viesNormalisedAddress(const QString& text)
{
    static const QRegularExpression edges(QStringLiteral("^%1+|%1+$").arg(kViesBlank));
    static const QRegularExpression runs(kViesBlank + QLatin1Char('+'));
    QString normalised = text;
    normalised.remove(edges);
    return normalised.replace(runs, QStringLiteral(" "));
}

// A code made of blanks counts as missing, so the selected country takes its place.
QString viesCode(const JsonValue& response, const QString& selectedCountry)
{
    const QString code = viesText(response, "countryCode").trimmed();
    return code.isEmpty() ? selectedCountry.trimmed() : code;
}

} // namespace

bool validAfm(const QString& text)
{
    if (text.size() != 9)
        return false;
    // For 123456783 the first eight digits sum to 1004, and 1004 mod 11 = 3 equals the ninth. The
    // mod 10 turns a remainder of 10 into 0: 000000050 sums to 10 and ends in 0.
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        if (i < 8)
            sum += (c.unicode() - '0') << (8 - i);
    }
    return (sum % 11) % 10 == text.at(8).unicode() - '0';
}

CompanyTexts splitViesAddress(const QString& text)
{
    const QString normalised = viesNormalisedAddress(text);
    // The street is matched lazily, so the split falls at the first five digits that follow a
    // blank and precede a dash. "Main 5 12345 - Town" gives "Main 5", "12345" and "Town"; a text
    // starting with the postal code has no blank before it and stays whole.
    static const QRegularExpression parts(
        QStringLiteral("^(.*?)%1+([0-9]{5})%1*[-\\x{2013}\\x{2014}]%1*(.+)$").arg(kViesBlank));
    const QRegularExpressionMatch match = parts.match(normalised);
    if (match.hasMatch()) {
        const QString street = match.captured(1).trimmed();
        const QString city = match.captured(3).trimmed();
        if (!street.isEmpty() && !city.isEmpty())
            return {{QStringLiteral("address"), street},
                    {QStringLiteral("postal_code"), match.captured(2)},
                    {QStringLiteral("city"), city}};
    }
    return {{QStringLiteral("address"), normalised}};
}

QString formattedViesDate(const QString& value)
{
    static const QRegularExpression plainDate(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression dateTime(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T"));
    QDate date;
    if (plainDate.match(value).hasMatch()) {
        date = QDate::fromString(value, Qt::ISODate);
    } else if (dateTime.match(value).hasMatch()) {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODateWithMs);
        // Without a zone the written date stands; otherwise UTC decides, so
        // 2024-03-01T00:30:00+02:00 becomes 29/02/2024.
        if (moment.isValid())
            date = moment.timeSpec() == Qt::LocalTime ? moment.date() : moment.toUTC().date();
    }
    // A text with the right shape but no such day, such as 2024-02-30, also comes back unchanged.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value;
}

QString viesText(const JsonValue& response, const char* key)
{
    if (!response.isObject())
        return {};
    const JsonValue value = response.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isArray() || value.isObject())
        return {};
    return QString::fromUtf8(value.serialize());
}

std::optional<CompanyTexts> viesCompany(const JsonValue& response, const QString& selectedCountry)
{
    const QString name = viesText(response, "name").trimmed();
    const QString number = viesText(response, "vatNumber").trimmed();
    if (name.isEmpty() || number.isEmpty())
        return std::nullopt;
    const QString code = viesCode(response, selectedCountry);
    // Greek numbers are kept bare and others carry their code: EL with 123456783 gives
    // "123456783", DE with the same digits gives "DE123456783".
    const bool greekCompany = code == QLatin1String("EL");
    CompanyTexts company{{QStringLiteral("name"), name},
                         {QStringLiteral("country"), greekCompany ? QStringLiteral("Ελλάδα") : code},
                         {QStringLiteral("tax_id"), greekCompany ? number : code + number}};
    // An address that could not be split adds only "address", leaving the postal_code and city
    // keys out of the map.
    const CompanyTexts address = splitViesAddress(viesText(response, "address"));
    for (auto it = address.cbegin(); it != address.cend(); ++it)
        company.insert(it.key(), it.value());
    return company;
}

bool viesMatchesStoredTaxId(const QString& storedTaxId, const CompanyTexts& lookedUp, const JsonValue& response,
                            const QString& selectedCountry)
{
    const QString stored = storedTaxId.trimmed().toUpper();
    const QString number = viesText(response, "vatNumber").trimmed();
    // For a Greek company the first comparison takes the bare number and the second the form with
    // EL in front, since viesCompany drops that prefix.
    return stored == lookedUp.value(QStringLiteral("tax_id")).toUpper()
        || stored == viesCode(response, selectedCountry) + number;
}

QString viesFieldTextForStoredTaxId(const QString& storedTaxId)
{
    const QString taxId = storedTaxId.trimmed();
    // "EL123456783" starts the field as "123456783"; other prefixes stay, and so does a lone "EL",
    // which has nothing after it.
    return taxId.startsWith(QLatin1String("EL")) && taxId.size() > 2 ? taxId.mid(2) : taxId;
}

} // namespace pelorin
