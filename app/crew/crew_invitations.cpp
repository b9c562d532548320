/*
 * Asks the crew service for the signed-in user's invitations and for the answers to those he sent,
 * and tells open pages what changed. Both listings pass through crewList, which checks the form of
 * the answer before handing it on. Notices go out only after the service's call has returned, so a
 * call that throws announces nothing.
 */
#include "app/crew/crew_invitations.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/store/records_notifier.h"

namespace pelorin {

namespace {

FormatError unexpectedCrewAnswer()
{
    return FormatError(QStringLiteral("The crew service answered in an unexpected form."),
                       QStringLiteral("Η υπηρεσία πληρώματος απάντησε σε μη αναμενόμενη μορφή."));
}

// The answer's list under field; an absent list counts as empty.
QCoro::Task<std::vector<JsonValue>> crewList(QString op, QString field)
{
    // Signed out, the service is not called at all.
    if (CurrentUser::instance().uid().isEmpty())
        co_return std::vector<JsonValue>{};
    const JsonValue answer = co_await CrewAccessService::instance().call(op);
    const JsonValue* list = answer.find(field);
    if (!list || list->isNull())
        co_return std::vector<JsonValue>{};
    // A null list still counts as empty, but a value of another kind is an error, so a malformed
    // answer is not mistaken for no invitations.
    if (!list->isArray())
        throw unexpectedCrewAnswer();
    // list points into answer, which ends with this coroutine, so the entries are copied out.
    std::vector<JsonValue> entries = list->items();
    for (const JsonValue& entry : entries) {
        if (!entry.isObject())
            throw unexpectedCrewAnswer();
    }
    co_return entries;
}

} // namespace

QCoro::Task<std::vector<JsonValue>> CrewInvitations::pendingInvites()
{
    return crewList(QStringLiteral("listInvites"), QStringLiteral("invites"));
}

QCoro::Task<std::vector<JsonValue>> CrewInvitations::responses()
{
    QCoro::Task<std::vector<JsonValue>> listing = crewList(QStringLiteral("listInviteResponses"),
                                                           QStringLiteral("responses"));
    std::vector<JsonValue> answers = co_await std::move(listing);
    if (!answers.empty())
        RecordsNotifier::instance().announce({{QString::fromLatin1(kResponsesNotice)}, std::nullopt, nullptr});
    co_return answers;
}

QCoro::Task<> CrewInvitations::respond(QString inviteId, bool accept)
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("inviteId"), inviteId);
    co_await CrewAccessService::instance().call(
        accept ? QStringLiteral("acceptInvite") : QStringLiteral("declineInvite"), std::move(arguments));
    QStringList changed{QString::fromLatin1(kInvitesNotice)};
    // CrewBoatScreen watches this name but not kInvitesNotice, so declining does not make it read
    // again.
    if (accept)
        changed.append(QString::fromLatin1(kWorkspacesNotice));
    RecordsNotifier::instance().announce({changed, std::nullopt, nullptr});
}

} // namespace pelorin
