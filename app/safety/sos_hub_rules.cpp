/*
 * Holds the emergency hub's decisions and wording as functions without shared state. Errors are
 * sorted by type, and refusals of the remote function also by their exact message, to choose what
 * the skipper reads. Remote answers are checked for type before use, and an unusable link gives
 * nothing rather than a guess. The two form checks return the problem as text, with nothing
 * meaning that the input is accepted.
 */
#include "app/safety/sos_hub_rules.h"

#include "app/account/callable_function.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/safety/marivo_phone.h"
#include "app/safety/marivo_position.h"

#include <cmath>

namespace pelorin {

namespace {

// The message is the lookup key and must equal the raised text exactly; any difference sends
// sosFailureText to its general sentence. The other two fields are what the user reads.
struct SosRefusalText {
    const char* message;
    const char* greek;
    const char* english;
};

// The assistance function's refusals a skipper can act on.
constexpr SosRefusalText kSosRefusals[] = {
    {"No opted-in vessels with a recent position in range.",
     "Δεν βρέθηκε σκάφος με ενεργές ειδοποιήσεις και πρόσφατη θέση GPS εντός 10 ν.μ. Δεν στάλθηκε αίτημα.",
     "No eligible vessels within 10 NM. No request was sent."},
    {"Fresh accurate GPS fix required.", "Χρειάζεται νέα και ακριβέστερη θέση GPS.",
     "A new, more accurate GPS position is required."},
    {"Share a fresh accurate GPS position first.", "Χρειάζεται νέα και ακριβέστερη θέση GPS.",
     "A new, more accurate GPS position is required."},
    {"Share a recent GPS position first.", "Χρειάζεται πρόσφατη θέση GPS για το σκάφος.",
     "A recent vessel GPS position is required."},
    {"Only a draft can be sent.", "Το αίτημα έχει ήδη κλείσει. Δημιούργησε νέο αίτημα.",
     "This request is no longer a draft. Create a new request."},
    {"Wait 60 seconds before another SOS.", "Περίμενε 60 δευτερόλεπτα πριν στείλεις νέο αίτημα.",
     "Wait 60 seconds before sending another request."},
};

// The error's message without its kind: its Greek wording when it has one of its own, else
// the message as raised (the kind's sentence in Greek would say less).
QString sosOwnMessage(const AppError& error, const QString& language)
{
    if (language == QLatin1String("el")) {
        const QString greek = error.text(language);
        // Wrapping the same message in a StateError and a plain AppError shows which Greek text
        // those kinds give by themselves. A wording equal to either is generic, so the raw message
        // is returned instead.
        const StateError stateKind(error.message());
        if (greek != AppError(error.message()).text(language)
            && greek != static_cast<const AppError&>(stateKind).text(language))
            return greek;
    }
    return error.message();
}

} // namespace

// All four values must match exactly, so even an added space in the details makes it a different
// request.
bool sosRequestIsTheSame(const SosPendingRequest& pending, const QString& uid, const QString& networkBoatId,
                         const QString& details, const QString& phone)
{
    return pending.uid == uid && pending.networkBoatId == networkBoatId && pending.details == details
        && pending.phone == phone;
}

QString sosFailureText(const std::exception& error, const QString& step, const QString& language)
{
    if (const auto* refusal = dynamic_cast<const CloudFunctionError*>(&error)) {
        for (const SosRefusalText& known : kSosRefusals) {
            if (refusal->message() == QLatin1String(known.message))
                return pickText(language, known.greek, known.english);
        }
        // An unlisted refusal still names the step and the code, untranslated: step "send" with
        // code "internal" reads "Marivo did not confirm the action (send, internal)."
        return pickText(language, "Το Marivo δεν επιβεβαίωσε την ενέργεια (", "Marivo did not confirm the action (")
            + step + QStringLiteral(", ") + refusal->code() + QStringLiteral(").");
    }
    if (const auto* state = dynamic_cast<const StateError*>(&error))
        return sosOwnMessage(*state, language);
    return pickText(language, "Η ενέργεια Marivo απέτυχε.", "The Marivo action failed.");
}

QString sosLocationErrorText(const std::exception& error, const QString& language)
{
    // Accepts every AppError, where sosFailureText words only StateError this way. Other
    // exceptions show their own what() text.
    if (const auto* app = dynamic_cast<const AppError*>(&error))
        return sosOwnMessage(*app, language);
    return QString::fromUtf8(error.what());
}

bool sosFailureEndsTheRequest(const std::exception& error)
{
    const auto* refusal = dynamic_cast<const CloudFunctionError*>(&error);
    // This sentence also appears in kSosRefusals; the two must stay identical for the wording and
    // this decision to agree.
    return refusal && refusal->message() == QLatin1String("Only a draft can be sent.");
}

QString sosReceiptText(const JsonValue& recipients, bool phoneSent, const JsonValue& contactPhoneSaved,
                       const QString& language)
{
    // The count may arrive as a number or as text: 3 and "3" both read "3". Comparing it as text
    // with "1" then selects the singular.
    const QString count = recipients.isString() ? recipients.toString() : recipients.serialize();
    const bool one = count == QLatin1String("1");
    QString text = pickText(language, "Το αίτημα μπήκε σε ουρά για ", "Request queued for ") + count
        + (one ? pickText(language, " σκάφος. Η παραλαβή δεν έχει επιβεβαιωθεί.", " vessel. Receipt is unconfirmed.")
               : pickText(language, " σκάφη. Η παραλαβή δεν έχει επιβεβαιωθεί.", " vessels. Receipt is unconfirmed."));
    // Only an explicit true counts as saved; a missing or non-boolean answer adds the warning,
    // provided a phone number was sent.
    if (phoneSent && !(contactPhoneSaved.isBool() && contactPhoneSaved.toBool()))
        text += pickText(language, " Το τηλέφωνο δεν αποθηκεύτηκε στο αίτημα.",
                         " The phone number was not saved with the request.");
    return text;
}

std::optional<QString> sosNetworkBoatId(const JsonValue& listBoatsResult, const QString& boatUuid)
{
    if (boatUuid.isEmpty() || !listBoatsResult.isObject())
        return std::nullopt;
    const JsonValue boats = listBoatsResult.value(QStringLiteral("boats"));
    if (!boats.isArray())
        return std::nullopt;
    std::optional<JsonValue> linked;
    // Counting goes on past the first match so that duplicates are noticed. Two rows with the same
    // uuid give nothing, because the right vessel would be ambiguous, and exactly one match also
    // guarantees that linked is set.
    int matches = 0;
    for (const JsonValue& row : boats.items()) {
        const JsonValue local = row.isObject() ? row.value(QStringLiteral("localBoatUuid")) : JsonValue();
        if (local.isString() && local.toString() == boatUuid) {
            ++matches;
            linked = row;
        }
    }
    if (matches != 1)
        return std::nullopt;
    const JsonValue id = linked->value(QStringLiteral("id"));
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    return id.toString();
}

QString sosCoordinates(const PositionFix& fix)
{
    // Six fixed decimals and a dot, whatever the locale: 37.5 and 23.25 give "37.500000,
    // 23.250000".
    return QString::number(fix.latitude, 'f', 6) + QStringLiteral(", ") + QString::number(fix.longitude, 'f', 6);
}

QString sosGpsText(const std::optional<PositionFix>& fix, const std::optional<QString>& locationError,
                   const QString& language)
{
    // Without a fix, a recorded location error takes precedence over the general sentence.
    if (!fix)
        return locationError.value_or(pickText(language, "Δεν βρέθηκε θέση GPS.", "GPS position unavailable."));
    // An infinite or NaN accuracy leaves the second line out; otherwise 12.4 reads "Accuracy: 12
    // m".
    if (!std::isfinite(fix->accuracyMeters))
        return sosCoordinates(*fix);
    return sosCoordinates(*fix) + QLatin1Char('\n') + pickText(language, "Ακρίβεια", "Accuracy") + QStringLiteral(": ")
        + QString::number(fix->accuracyMeters, 'f', 0) + QStringLiteral(" m");
}

std::optional<QString> sosDetailsProblem(const QString& details, const QString& language)
{
    if (details.trimmed().isEmpty())
        return pickText(language, "Περιέγραψε το πρόβλημα.", "Describe the problem.");
    return std::nullopt;
}

std::optional<QString> sosPhoneProblem(const QString& phone, const QString& language)
{
    const QString normalised = normalizeMarivoPhone(phone);
    // A phone that is empty after normalising passes, so the number is optional; anything else
    // must be valid in its normalised form.
    if (!normalised.isEmpty() && !isMarivoPhone(normalised))
        return pickText(language, "Βάλε έγκυρο τηλέφωνο.", "Enter a valid phone number.");
    return std::nullopt;
}

} // namespace pelorin
