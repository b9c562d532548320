/*
 * Works out which registration steps are done from the saved identity and CV, and puts the CV's
 * gaps into words. One function finds the gaps, and both the yes-or-no test and the reader build
 * on it, so they can't disagree on what a complete CV is. A source that can't be read leaves its
 * step open.
 */
#include "app/community/community_onboarding_steps.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_storage.h"
#include "app/maritime_cv/maritime_identity_service.h"

#include <exception>
#include <optional>

namespace pelorin {

namespace {

// A value as text; none when the key is absent or null.
std::optional<QString> onboardingCvText(const JsonValue& cv, const char* key)
{
    const JsonValue* value = cv.isObject() ? cv.find(QString::fromLatin1(key)) : nullptr;
    if (!value || value->isNull())
        return std::nullopt;
    if (value->isString())
        return value->toString();
    // Other kinds are turned into their JSON text, so years stored as the number 5 give "5" and
    // count as filled in.
    return QString::fromUtf8(value->serialize());
}

} // namespace

CommunityCvGaps communityCvStepGaps(const JsonValue& cv)
{
    CommunityCvGaps gaps;
    const std::optional<QString> title = onboardingCvText(cv, "crewTitle");
    gaps.title = !title || title->isEmpty();
    // Assumed missing until one of the three fields has visible text. A summary of blanks with
    // years "3" clears the gap; blanks alone do not.
    gaps.experience = true;
    for (const char* key : {"summary", "experienceHistory", "years"}) {
        const std::optional<QString> text = onboardingCvText(cv, key);
        if (text && !text->trimmed().isEmpty())
            gaps.experience = false;
    }
    return gaps;
}

bool communityCvStepDone(const JsonValue& cv)
{
    return !communityCvStepGaps(cv).any();
}

QString communityCvGapText(const CommunityCvGaps& gaps, const QString& language)
{
    QStringList missing;
    if (gaps.title)
        missing << pickText(language, "ειδικότητα", "a professional role");
    if (gaps.experience)
        missing << pickText(language, "έτη εμπειρίας, προϋπηρεσία ή επαγγελματική παρουσίαση",
                            "years of experience, work history or a professional summary");
    // Expects at least one gap, as the sentence would otherwise end without naming anything. With
    // both, the English parts are joined by " and ".
    return pickText(language, "Το αποθηκευμένο βιογραφικό δεν έχει ακόμα: ", "Your saved CV still needs ")
        + missing.join(pickText(language, " και ", " and ")) + QLatin1Char('.');
}

QCoro::Task<CommunityOnboardingSteps> readCommunityOnboardingSteps()
{
    CommunityOnboardingSteps steps;
    // The two reads have separate try blocks, so a failed identity read still lets the CV be read,
    // and the other way round.
    try {
        QCoro::Task<bool> identity = MaritimeIdentityScreenProfileReader::read();
        steps.identity = co_await std::move(identity);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Onboarding identity step unreadable: ") + errorText(error));
    }
    try {
        QCoro::Task<MaritimeCvRecord> reading = MaritimeCvStorage::read();
        const JsonValue cv = (co_await std::move(reading)).data;
        const CommunityCvGaps gaps = communityCvStepGaps(cv);
        steps.cv = !gaps.any();
        // A CV with no members at all gets no gap report: nothing has been saved yet, so there is
        // nothing to explain.
        if (gaps.any() && !cv.members().empty())
            steps.cvGaps = gaps;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Onboarding CV step unreadable: ") + errorText(error));
    }
    co_return steps;
}

} // namespace pelorin
