#include "app/community/community_onboarding_steps.h"

#include "app/community/maritime_cv_storage.h"
#include "app/community/maritime_identity_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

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
    return QString::fromUtf8(value->serialize());
}

} // namespace

bool communityCvStepDone(const JsonValue& cv)
{
    const std::optional<QString> title = onboardingCvText(cv, "crewTitle");
    if (!title || title->isEmpty())
        return false;
    for (const char* key : {"summary", "experienceHistory", "years"}) {
        const std::optional<QString> text = onboardingCvText(cv, key);
        if (text && !text->trimmed().isEmpty())
            return true;
    }
    return false;
}

QCoro::Task<CommunityOnboardingSteps> readCommunityOnboardingSteps()
{
    CommunityOnboardingSteps steps;
    try {
        QCoro::Task<bool> identity = MaritimeIdentityScreenProfileReader::read();
        steps.identity = co_await std::move(identity);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Onboarding identity step unreadable: ") + errorText(error));
    }
    try {
        QCoro::Task<MaritimeCvRecord> cv = MaritimeCvStorage::read();
        steps.cv = communityCvStepDone((co_await std::move(cv)).data);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Onboarding CV step unreadable: ") + errorText(error));
    }
    co_return steps;
}

} // namespace pelorin
