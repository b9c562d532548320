/*
 * Holds the rules for what a user sends when expressing interest in a post: the contact data, the
 * CV extract and the PDF's name, plus the texts for a refused registration. interestCvExtract
 * gathers the CV's values through interestCvText, interestRole and interestSelections, then cuts
 * each with firstCodePoints. acceptsInterestMobile and interestContact both clean the number with
 * cleanInterestPhone, so the value checked is the value sent. The functions work on their
 * arguments alone, and the regular expressions are the only static objects.
 */
#include "app/community/community_interest_rules.h"

#include "app/community/community_function_error.h"
#include "app/community/community_interest_errors.h"
#include "app/core/texts.h"
#include "app/maritime_cv/listing_options.h"

#include <QRegularExpression>
#include <QStringList>

namespace pelorin {

namespace {

// One CV field's selections: the chosen options' labels, the custom entries, the free text,
// each text once in its first place, joined by "; ".
QString interestSelections(const JsonValue& cv, const QString& field, const QString& keysKey,
                           const ListingOptions& options, const QString& language)
{
    QStringList texts;
    // The comparison is exact, so texts that differ only in letter case both stay.
    const auto add = [&texts](const QString& text) {
        if (!text.isEmpty() && !texts.contains(text))
            texts << text;
    };
    // A key that is not a string or matches no known option is skipped, so raw keys do not reach
    // the text. With labels "A" and "B", custom entries "B" and " C " and the free text "A", the
    // result is "A; B; C".
    if (const JsonValue* keys = cv.find(keysKey); keys && keys->isArray()) {
        for (const JsonValue& key : keys->items()) {
            if (!key.isString())
                continue;
            if (const ListingOption* option = findListingOption(options, key.toString()))
                add(option->label(language));
        }
    }
    // The custom entries sit one level down, in customSelections under the field's own name; a
    // wrong type at either level counts as no entries.
    const JsonValue* custom = cv.find(QStringLiteral("customSelections"));
    const JsonValue* entries = custom && custom->isObject() ? custom->find(field) : nullptr;
    if (entries && entries->isArray()) {
        for (const JsonValue& entry : entries->items()) {
            if (entry.isString())
                add(entry.toString().trimmed());
        }
    }
    add(interestCvText(cv, field));
    return texts.join(QStringLiteral("; "));
}

// A listed specialty wins over the free text and is named in the given language. With "other" or
// no crewTitle, the role the user typed is used instead.
QString interestRole(const JsonValue& cv, const QString& language)
{
    const QString crewTitle = interestCvText(cv, QStringLiteral("crewTitle"));
    if (!crewTitle.isEmpty() && crewTitle != QLatin1String("other"))
        return listingSpecialtyName(crewTitle, language);
    return interestCvText(cv, QStringLiteral("role"));
}

} // namespace

// Counts code points but advances in UTF-16 units. For "a", a surrogate pair and "b" with count 2,
// units goes from 0 to 1 to 3, and left(3) keeps the whole pair. A lone surrogate counts as one
// point, and a count of zero or less gives an empty text.
QString firstCodePoints(const QString& text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype points = 0; units < text.size() && points < count; ++points)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate() ? 2
                                                                                                                    : 1;
    return text.left(units);
}

QString cleanInterestPhone(const QString& mobile)
{
    static const QRegularExpression separators(QStringLiteral("[\\s().\\-]"));
    // remove() changes the string in place, so it works on a copy of the caller's text.
    return QString(mobile).remove(separators);
}

// The pattern is tested on the cleaned value, so "+30 690.000-0000" is judged as "+306900000000",
// whose 12 digits are within 8 to 15. A field holding only separators cleans to empty and counts
// as no phone.
bool acceptsInterestMobile(const QString& mobile, bool hasVerifiedEmail)
{
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9]{8,15}$"));
    const QString cleaned = cleanInterestPhone(mobile);
    if (cleaned.isEmpty())
        return hasVerifiedEmail;
    return phone.match(cleaned).hasMatch();
}

// The contact carries either a phone or an e-mail, not both. The number's form is not tested here,
// so callers must have passed it through acceptsInterestMobile. A shared extract is inserted even
// when it is an empty object.
JsonValue interestContact(const QString& name, const QString& mobile, const QString& verifiedEmail,
                          const std::optional<JsonValue>& cvExtract)
{
    JsonValue contact = JsonValue::object();
    contact.insert(QStringLiteral("name"), name.trimmed());
    const QString phone = cleanInterestPhone(mobile);
    if (!phone.isEmpty())
        contact.insert(QStringLiteral("phone"), phone);
    else
        contact.insert(QStringLiteral("email"), verifiedEmail);
    if (cvExtract)
        contact.insert(QStringLiteral("cv"), *cvExtract);
    return contact;
}

QString interestCvText(const JsonValue& cv, const QString& key)
{
    const JsonValue* value = cv.isObject() ? cv.find(key) : nullptr;
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->toString().trimmed();
    // Values that are not strings are given as their JSON text, so a number stored in "years"
    // still appears, 12 as "12".
    return QString::fromUtf8(value->serialize()).trimmed();
}

JsonValue interestCvExtract(const JsonValue& cv, const QString& language)
{
    JsonValue extract = JsonValue::object();
    // interestRole and interestSelections call find() on the CV, some of it without a check of
    // their own, so anything but an object has to stop here.
    if (!cv.isObject())
        return extract;
    const std::pair<const char*, QString> values[] = {
        {"role", interestRole(cv, language)},
        {"years", interestCvText(cv, QStringLiteral("years"))},
        {"experience", interestCvText(cv, QStringLiteral("experienceHistory"))},
        {"vessels", interestCvText(cv, QStringLiteral("vessels"))},
        {"certificates",
         interestSelections(cv, QStringLiteral("certificates"), QStringLiteral("certificateKeys"), certificateOptions(),
                            language)},
        {"languages",
         interestSelections(cv, QStringLiteral("languages"), QStringLiteral("languageKeys"), languageOptions(),
                            language)},
        {"skills",
         interestSelections(cv, QStringLiteral("skills"), QStringLiteral("skillKeys"), skillOptions(), language)},
        {"summary", interestCvText(cv, QStringLiteral("summary"))},
    };
    // The cut comes after the selections are joined, so the limit holds for the whole list, which
    // may end in the middle of a label.
    for (const auto& [key, value] : values) {
        if (!value.isEmpty())
            extract.insert(QString::fromLatin1(key), firstCodePoints(value, kInterestCvValueLength));
    }
    return extract;
}

QString interestPdfDisplayName(const JsonValue& cv)
{
    const JsonValue name = cv.isObject() ? cv.value(QStringLiteral("pdfName")) : JsonValue();
    // Trimming serves only to detect a blank name; a name with content keeps its own spaces.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return QStringLiteral("Maritime CV.pdf");
    return firstCodePoints(name.toString(), kInterestPdfNameLength);
}

bool interestDriveMatches(const QString& driveEmail, const QString& pdfDriveEmail)
{
    const QString drive = driveEmail.trimmed().toLower();
    // Testing one side for emptiness is enough: if only the other is empty, the comparison fails
    // anyway.
    return !drive.isEmpty() && drive == pdfDriveEmail.trimmed().toLower();
}

// The CV and PDF errors bring their own texts. A CommunityFunctionError is told apart by its code,
// and any other code or exception type gives no text, leaving the caller to use its general
// message.
std::optional<QString> interestFailureText(const std::exception& error, const QString& language)
{
    if (const auto* pdf = dynamic_cast<const InterestPdfDriveUnavailable*>(&error))
        return pdf->text(language);
    if (const auto* cv = dynamic_cast<const InterestCvUnavailable*>(&error))
        return cv->text(language);
    const auto* function = dynamic_cast<const CommunityFunctionError*>(&error);
    if (!function)
        return std::nullopt;
    if (function->code() == QLatin1String("not-found"))
        return pickText(language, "Η αγγελία δεν είναι πλέον διαθέσιμη.", "This listing is no longer available.");
    if (function->code() == QLatin1String("failed-precondition"))
        return pickText(language, "Δεν μπορείς να δηλώσεις ενδιαφέρον στη δική σου αγγελία.",
                        "You cannot express interest in your own listing.");
    if (function->code() == QLatin1String("invalid-argument"))
        return pickText(language, "Έλεγξε το όνομα, το τηλέφωνο ή το επαληθευμένο email σου και δοκίμασε ξανά.",
                        "Check your name, phone number or verified email and try again.");
    return std::nullopt;
}

} // namespace pelorin
