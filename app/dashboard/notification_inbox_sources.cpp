/*
 * Loads the centre's lists and keeps the latest state of each. reload() resets a list to waiting,
 * announces it and starts load(), which later stores the items or the exception and announces
 * again. A generation number per list decides whether an answer still counts.
 */
#include "app/dashboard/notification_inbox_sources.h"

#include "app/crew/crew_invitations.h"
#include "app/dashboard/notification_listings.h"

#include <QPointer>

namespace pelorin {

namespace {

// Not a coroutine itself: it passes on the task of the chosen service for load() to await.
QCoro::Task<std::vector<JsonValue>> inboxSourceLoad(NotificationInboxSources::Source source)
{
    switch (source) {
    case NotificationInboxSources::Source::Listings:
        return loadListedNotifications();
    case NotificationInboxSources::Source::Invites:
        return CrewInvitations::pendingInvites();
    case NotificationInboxSources::Source::Responses:
        break;
    }
    return CrewInvitations::responses();
}

} // namespace

QString inboxCountText(const InboxList& list)
{
    switch (list.state) {
    case InboxList::State::Failed:
        return QStringLiteral("!");
    case InboxList::State::Waiting:
        return QStringLiteral("…");
    case InboxList::State::Ready:
        break;
    }
    return QString::number(list.items.size());
}

QString marivoCountText(std::size_t incidents, bool partialFailure)
{
    return QString::number(incidents) + (partialFailure ? QStringLiteral("+") : QString());
}

NotificationInboxSources::NotificationInboxSources(QObject* parent) : QObject(parent)
{
}

void NotificationInboxSources::reloadAll()
{
    // None of the three is awaited, so the loads overlap and may finish in any order.
    reload(Source::Listings);
    reload(Source::Invites);
    reload(Source::Responses);
}

void NotificationInboxSources::reload(Source source)
{
    // If a reload raises the number from 4 to 5 while load 4 is still waiting, answer 4 no longer
    // matches and is dropped.
    const int generation = ++m_generations[index(source)];
    m_lists[index(source)] = InboxList{};
    emit changed(source);
    load(source, generation);
}

QCoro::Task<> NotificationInboxSources::load(Source source, int generation)
{
    QPointer<NotificationInboxSources> self(this);
    InboxList loaded;
    try {
        QCoro::Task<std::vector<JsonValue>> loading = inboxSourceLoad(source);
        loaded.items = co_await std::move(loading);
        loaded.state = InboxList::State::Ready;
    } catch (...) {
        loaded.state = InboxList::State::Failed;
        loaded.error = std::current_exception();
    }
    // The pointer is tested first, because the generations may be read only while the object still
    // exists.
    if (!self || m_generations[index(source)] != generation)
        co_return;
    m_lists[index(source)] = std::move(loaded);
    emit changed(source);
}

} // namespace pelorin
