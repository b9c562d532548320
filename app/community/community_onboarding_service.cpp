/*
 * Keeps the registration state of an account in one cloud document and hands it to the fleet
 * through a port. Each operation notes the user id first and builds the document path from it, so
 * a change of account during the await can't redirect the read or the write. Reading treats a
 * missing user as not registered, while writing raises an error.
 */
#include "app/community/community_onboarding_service.h"

#include "app/account/document_database.h"
#include "app/boats/community_status_port.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"

namespace pelorin {

namespace {

// A missing field gives a null pointer and so false; a stored text "true" or number 1 is false as
// well.
bool onboardingFlag(const DocumentSnapshot& document, const QString& name)
{
    const DocumentValue* value = document.field(name);
    return value && value->kind() == DocumentValue::Kind::Bool && value->toBool();
}

// Raises instead of returning an empty id, so the writing methods never build a path without a
// user in it.
QString onboardingSignedInUid()
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        throw StateError(QStringLiteral("Sign in first."), QStringLiteral("Συνδέσου πρώτα."));
    return uid;
}

} // namespace

QString CommunityOnboardingService::documentPath(const QString& uid)
{
    return QStringLiteral("account_backups/") + uid + QStringLiteral("/snapshots/community_onboarding");
}

QCoro::Task<CommunityOnboardingStatus> CommunityOnboardingService::status()
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        co_return CommunityOnboardingStatus{};
    DocumentDatabase database;
    const DocumentSnapshot document = co_await database.get(documentPath(uid));
    // The flags just read belong to the noted user; passing them on now would show them as those
    // of the new one.
    if (CurrentUser::instance().uid() != uid)
        co_return CommunityOnboardingStatus{};
    co_return CommunityOnboardingStatus{onboardingFlag(document, QStringLiteral("completed")),
                                        onboardingFlag(document, QStringLiteral("started"))};
}

QCoro::Task<> CommunityOnboardingService::start()
{
    const QString uid = onboardingSignedInUid();
    DocumentValue::Fields fields;
    fields.emplace_back(QStringLiteral("started"), DocumentValue(true));
    DocumentDatabase database;
    co_await database.merge(documentPath(uid), std::move(fields));
}

QCoro::Task<> CommunityOnboardingService::complete()
{
    const QString uid = onboardingSignedInUid();
    DocumentValue::Fields fields;
    fields.emplace_back(QStringLiteral("started"), DocumentValue(true));
    fields.emplace_back(QStringLiteral("completed"), DocumentValue(true));
    fields.emplace_back(QStringLiteral("completedAt"), DocumentValue::serverTimestamp());
    DocumentDatabase database;
    co_await database.merge(documentPath(uid), std::move(fields));
    // Checked after the write, so the caller does not carry on into the community under a
    // different account.
    if (CurrentUser::instance().uid() != uid)
        throw StateError(QStringLiteral("Account changed during onboarding."),
                         QStringLiteral("Ο λογαριασμός άλλαξε κατά την εγγραφή."));
}

void CommunityOnboardingService::connectFleet()
{
    CommunityStatusPort::instance().connect(
        []() -> QCoro::Task<CommunityStatusPort::Status> {
            // The status is copied field by field into the port's own type, completed first and
            // started second; swapping them would still compile.
            const CommunityOnboardingStatus status = co_await CommunityOnboardingService::status();
            co_return CommunityStatusPort::Status{status.completed, status.started};
        },
        &CommunityOnboardingService::start);
}

} // namespace pelorin
