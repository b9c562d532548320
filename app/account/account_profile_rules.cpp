/*
 * Turns an untyped profile answer into typed fields, tests the form of a phone number and picks
 * the sentence for a failed contact save. The functions work from their arguments alone and keep
 * no state between calls beyond one compiled pattern.
 */
#include "app/account/account_profile_rules.h"

#include "app/core/texts.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

QString profileText(const JsonValue& value)
{
    // Without this case a null would be serialized and show up as the word null.
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(value.serialize());
}

} // namespace

CrewProfileFields CrewProfileFields::fromProfile(const JsonValue& profile)
{
    CrewProfileFields fields;
    // Anything but an object gives the defaults: no name, an empty phone and the flag off.
    if (!profile.isObject())
        return fields;
    const JsonValue name = profile.value(QStringLiteral("displayName"));
    if (!name.isNull()) {
        const QString trimmed = profileText(name).trimmed();
        if (!trimmed.isEmpty())
            fields.displayName = trimmed;
    }
    // Unlike the name, the phone is not trimmed, so spaces around it stay.
    fields.phone = profileText(profile.value(QStringLiteral("phone")));
    const JsonValue show = profile.value(QStringLiteral("showPhoneOnPosts"));
    fields.showPhoneOnPosts = show.isBool() && show.toBool();
    return fields;
}

bool isInternationalPhone(const QString& trimmedPhone)
{
    // Static, so the pattern is built once. Counting the first digit, 7 to 15 digits pass:
    // +306912345678 has 12 and matches, while 6912345678 lacks the plus and +0123456789 starts
    // with 0. The $ also matches before a final line break, so the text must arrive trimmed.
    static const QRegularExpression pattern(QStringLiteral("^\\+[1-9][0-9]{6,14}$"));
    return pattern.match(trimmedPhone).hasMatch();
}

QString contactErrorLine(const QString& language, const QString& code, const QString& message)
{
    if (code == QLatin1String("invalid-argument")) {
        // Tested before the number message because both cases share one code and only the message
        // text tells them apart.
        if (message.contains(QLatin1String("Unknown Chat V4 operation")))
            return pickText(language, "Η υπηρεσία αποθήκευσης χρειάζεται ενημέρωση. Επικοινώνησε με την υποστήριξη.",
                            "The contact service needs an update. Please contact support.");
        return pickText(language,
                        "Ο server απέρριψε τον αριθμό. Χρησιμοποίησε μορφή +306912345678. Αν είναι ήδη σωστός, "
                        "επικοινώνησε με την υποστήριξη.",
                        "The server rejected this number. Use a format such as +306912345678. If it is already "
                        "correct, contact support.");
    }
    if (code == QLatin1String("unavailable") || code == QLatin1String("deadline-exceeded"))
        return pickText(language, "Η υπηρεσία δεν είναι διαθέσιμη. Έλεγξε τη σύνδεση και δοκίμασε ξανά.",
                        "Service unavailable. Check your connection and try again.");
    if (code == QLatin1String("unauthenticated") || code == QLatin1String("permission-denied"))
        return pickText(language,
                        "Δεν επιβεβαιώθηκε η πρόσβαση. Δοκίμασε νέα σύνδεση ή επικοινώνησε με την υποστήριξη.",
                        "Access could not be verified. Sign in again or contact support.");
    if (code == QLatin1String("not-found") || code == QLatin1String("unimplemented"))
        return pickText(language, "Η υπηρεσία αποθήκευσης δεν είναι διαθέσιμη. Επικοινώνησε με την υποστήριξη.",
                        "The contact service is not available. Please contact support.");
    // Any code not handled above, an empty one included, ends here, so every refusal gets a
    // sentence.
    return pickText(language, "Η αποθήκευση απέτυχε. Δοκίμασε ξανά ή επικοινώνησε με την υποστήριξη.",
                    "Saving failed. Try again or contact support.");
}

} // namespace pelorin
