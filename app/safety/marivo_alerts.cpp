/*
 * Polls the assistance inbox of each of the signed-in user's vessels, merges the answers into one
 * list and repeats an alarm while an urgent request stands and the app is in the foreground.
 * refresh() keeps loads from overlapping, load() fills m_byBoat, and publish() combines that with
 * the local acknowledgements into m_incidents and starts or stops the alarm. A second timer shares
 * the device's position for one chosen vessel. After a wait the account is compared with the one
 * that began the work, so answers do not end up under another.
 */
#include "app/safety/marivo_alerts.h"

#include "app/account/callable_function.h"
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/crew/crew_access_service.h"
#include "app/core/alert_tones.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"

#include <algorithm>
#include <map>

#include <qcoro/qcorosignal.h>

namespace pelorin {

namespace {

qint64 marivoNowMs()
{
    return Clock::instance().nowUtc().toMSecsSinceEpoch();
}

qint64 marivoNumber(const JsonValue& incident, const char* key)
{
    const JsonValue value = incident.value(QString::fromLatin1(key));
    // A missing or non-numeric field counts as 0, so a request without expiresAt is treated as
    // expired.
    return value.isNumber() ? qint64(value.toNumber()) : 0;
}

// A tone that cannot play must not stop the alarm.
QCoro::Task<> marivoSoundAlarm()
{
    try {
        auto playing = playMarivoAlarmTone();
        co_await std::move(playing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Assistance alarm tone failed: %1").arg(errorText(error)));
    }
}

bool marivoForeground()
{
    return AppForeground::instance().isForeground();
}

// The function refuses a vessel the user no longer has: a crew workspace closed, or the
// user's membership of it revoked.
bool marivoVesselRefused(const std::exception& error)
{
    const auto* refusal = dynamic_cast<const CloudFunctionError*>(&error);
    return refusal && refusal->code() == QLatin1String("permission-denied");
}

} // namespace

MarivoAlerts& MarivoAlerts::instance()
{
    static MarivoAlerts alerts;
    return alerts;
}

void MarivoAlerts::resetForTesting()
{
    MarivoAlerts& alerts = instance();
    // A later start() connects again, so connections left in place would deliver each change
    // twice.
    QObject::disconnect(&CurrentUser::instance(), nullptr, &alerts, nullptr);
    QObject::disconnect(&AppForeground::instance(), nullptr, &alerts, nullptr);
    alerts.disconnect();
    alerts.m_refreshTimer.reset();
    alerts.m_positionTimer.reset();
    alerts.m_alarmTimer.reset();
    alerts.m_incidents.clear();
    alerts.m_loadFailed = false;
    alerts.m_byBoat.clear();
    alerts.m_acknowledged.clear();
    alerts.m_boatIds.clear();
    alerts.m_boatsLoadedAt.reset();
    alerts.m_uid.clear();
    alerts.m_loading = false;
    alerts.m_positionBusy = false;
}

void MarivoAlerts::start()
{
    // The timer doubles as the mark that start() has run; resetForTesting() clears it to allow
    // another start.
    if (m_refreshTimer)
        return;
    connect(&AppForeground::instance(), &AppForeground::changed, this, &MarivoAlerts::onForegroundChanged);
    connect(&CurrentUser::instance(), &CurrentUser::changed, this, &MarivoAlerts::onSignInChanged);
    m_positionTimer = TimerSource::instance().periodic(kPositionInterval, [this] { refreshPosition(); });
    // The foreground is tested here because refresh() does not test it, whereas refreshPosition()
    // does so itself.
    m_refreshTimer = TimerSource::instance().periodic(kRefreshInterval, [this] {
        if (marivoForeground())
            refresh();
    });
    // The signal tells only of later changes, so the account already present is taken up here.
    applySignIn();
}

bool MarivoAlerts::signedInAs(const QString& uid) const
{
    // An empty uid never matches, even when nobody is signed in and both sides are empty.
    return !uid.isEmpty() && CurrentUser::instance().uid() == uid;
}

void MarivoAlerts::onSignInChanged()
{
    // The user's object announces other changes too; only another account starts afresh.
    if (CurrentUser::instance().uid() != m_uid)
        applySignIn();
}

// Clears and publishes before reading anything, so the previous account's requests leave the list
// and its alarm stops without waiting for the network. After a sign-out the same steps leave an
// empty list, and both refreshes return at once.
void MarivoAlerts::applySignIn()
{
    m_uid = CurrentUser::instance().uid();
    m_byBoat.clear();
    m_acknowledged.clear();
    m_boatIds.clear();
    m_boatsLoadedAt.reset();
    setLoadFailed(false);
    publish();
    refresh(true);
    refreshPosition();
}

void MarivoAlerts::onForegroundChanged(bool foreground)
{
    if (!foreground) {
        stopAlarm();
        return;
    }
    // Comes before the network reads: requests already held may have expired, or may still be
    // urgent and need the alarm again at once.
    publish();
    refresh();
    refreshPosition();
}

QCoro::Task<> MarivoAlerts::refresh(bool reloadBoats)
{
    if (reloadBoats)
        m_boatsLoadedAt.reset();
    // Signed out there is nothing to read, nor a load to wait for: the one running was the
    // previous account's, which drops its own answers, and may never end once the program does.
    if (CurrentUser::instance().uid().isEmpty())
        co_return;
    // A plain refresh just joins the running load. One that wants the boats reloaded must run
    // again afterwards, because that load may have passed its boat list already and may set
    // m_boatsLoadedAt after the reset above.
    if (m_loading) {
        auto ended = qCoro(this, &MarivoAlerts::loadEnded);
        co_await std::move(ended);
        if (reloadBoats) {
            auto again = refresh(true);
            co_await std::move(again);
        }
        co_return;
    }
    const QString uid = CurrentUser::instance().uid();
    m_loading = true;
    try {
        auto loading = load(uid);
        co_await std::move(loading);
    } catch (...) {
        // Needed on failure too: with the flag left set, later calls would wait for a signal that
        // no load is going to send.
        m_loading = false;
        emit loadEnded();
        throw;
    }
    // Cleared before the signal, since a waiter resumed by it may call refresh() and must not find
    // a load still marked as running.
    m_loading = false;
    emit loadEnded();
}

// A failed inbox read is caught for its vessel alone, while a failure of the boat list reaches the
// outer handler and ends this round. Either way the requests held so far stay, except for vessels
// known to be gone.
QCoro::Task<> MarivoAlerts::load(QString uid)
{
    try {
        // The boat list is fetched when none is held or once its age reaches the lifetime, whose
        // count is taken as seconds and scaled to milliseconds.
        if (!m_boatsLoadedAt
            || m_boatsLoadedAt->msecsTo(Clock::instance().nowUtc()) >= qint64(kBoatListLifetime.count()) * 1000) {
            auto listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
            const JsonValue boats = (co_await std::move(listing)).value(QStringLiteral("boats"));
            if (!signedInAs(uid))
                co_return;
            // Emptied only once the answer is in, so a failed call leaves the earlier ids in use.
            m_boatIds.clear();
            if (boats.isArray()) {
                for (const JsonValue& boat : boats.items()) {
                    const JsonValue id = boat.isObject() ? boat.value(QStringLiteral("id")) : JsonValue();
                    if (id.isString())
                        m_boatIds << id.toString();
                }
            }
            m_boatsLoadedAt = Clock::instance().nowUtc();
            std::erase_if(m_byBoat, [this](const auto& entry) { return !m_boatIds.contains(entry.first); });
        }

        // Every inbox is asked for before any answer is awaited, so the reads overlap.
        const QStringList boatIds = m_boatIds;
        // reads, boatIds and inboxes share their indices, so each read must add exactly one inbox
        // entry, an empty optional when it failed. boatIds is a copy because m_boatIds loses
        // refused vessels further down.
        std::vector<QCoro::Task<JsonValue>> reads;
        for (const QString& boatId : boatIds)
            reads.push_back(MarivoChatService::instance().listMySosInbox(boatId));
        std::vector<std::optional<std::vector<JsonValue>>> inboxes;
        QStringList refused;
        for (size_t i = 0; i < reads.size(); ++i) {
            auto& read = reads[i];
            try {
                const JsonValue answer = co_await std::move(read);
                const JsonValue list = answer.value(QStringLiteral("incidents"));
                // An answer without a list is treated as a failed read, not as an empty inbox.
                if (!list.isArray()) {
                    inboxes.emplace_back();
                    continue;
                }
                inboxes.emplace_back(list.items());
            } catch (const std::exception& error) {
                debugLine(QStringLiteral("Assistance inbox unreadable: %1").arg(errorText(error)));
                if (marivoVesselRefused(error))
                    refused << boatIds[qsizetype(i)];
                inboxes.emplace_back();
            }
        }
        if (!signedInAs(uid))
            co_return;
        // A vessel the user no longer has is polled no more, and its requests go with it; the
        // next load reads the boat list afresh.
        if (!refused.isEmpty()) {
            for (const QString& boatId : refused)
                m_boatIds.removeAll(boatId);
            std::erase_if(m_byBoat, [&](const auto& entry) { return refused.contains(entry.first); });
            m_boatsLoadedAt.reset();
        }
        // An empty inbox is an answer: the vessel holds nothing now. Only a failed read keeps
        // the earlier list, and tells so through the flag.
        bool anyFailed = false;
        for (size_t i = 0; i < inboxes.size(); ++i) {
            // A refusal is settled above and does not raise the failure flag.
            if (refused.contains(boatIds[qsizetype(i)]))
                continue;
            if (!inboxes[i]) {
                anyFailed = true;
                continue;
            }
            const QString& boatId = boatIds[qsizetype(i)];
            auto held = std::find_if(m_byBoat.begin(), m_byBoat.end(),
                                     [&](const auto& entry) { return entry.first == boatId; });
            // A known vessel is updated in place, which keeps the order publish() relies on when
            // two vessels hold the same request.
            if (held == m_byBoat.end())
                m_byBoat.emplace_back(boatId, std::move(*inboxes[i]));
            else
                held->second = std::move(*inboxes[i]);
        }
        setLoadFailed(anyFailed);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Assistance boats unreadable: %1").arg(errorText(error)));
        if (signedInAs(uid))
            setLoadFailed(true);
    }
    // Also reached after a caught failure, because held requests may have expired since the last
    // publish.
    if (signedInAs(uid))
        publish();
}

// Active, unread and unexpired must all hold. A missing or non-text status is not active, while a
// missing read flag counts as unread.
bool MarivoAlerts::isUrgent(const JsonValue& incident)
{
    const JsonValue status = incident.value(QStringLiteral("status"));
    const JsonValue read = incident.value(QStringLiteral("read"));
    return status.isString() && status.toString() == QLatin1String("active") && !(read.isBool() && read.toBool())
        && marivoNumber(incident, "expiresAt") > marivoNowMs();
}

void MarivoAlerts::publish()
{
    const qint64 now = marivoNowMs();
    std::vector<JsonValue> merged;
    std::map<QString, size_t> positionOf;
    std::vector<QStringList> unread;
    for (const auto& [boatId, incidents] : m_byBoat) {
        for (const JsonValue& incident : incidents) {
            const JsonValue id = incident.isObject() ? incident.value(QStringLiteral("id")) : JsonValue();
            if (!id.isString() || marivoNumber(incident, "expiresAt") <= now)
                continue;
            // The first vessel's copy of a request is kept. If A and then B hold request 7, it
            // enters merged once with A's data, and B can add only its id to the unread list. Both
            // vectors grow together, so the stored position serves for each.
            auto [at, first] = positionOf.try_emplace(id.toString(), merged.size());
            if (first) {
                merged.push_back(incident);
                unread.emplace_back();
            }
            // A pair acknowledged here stays read even if the next poll still brings the request
            // as unread.
            if (isUrgent(incident) && !m_acknowledged.contains({boatId, id.toString()}))
                unread[at->second] << boatId;
        }
    }
    for (size_t i = 0; i < merged.size(); ++i) {
        JsonValue::Array ids;
        for (const QString& boatId : unread[i])
            ids.push_back(boatId);
        // acknowledge() later walks these ids. The read flag is overwritten to mean that no vessel
        // has the request urgent and unacknowledged, so an inactive request also ends up as read.
        merged[i].insert(QStringLiteral("unreadBoatIds"), JsonValue(ids));
        merged[i].insert(QStringLiteral("read"), unread[i].isEmpty());
    }
    // Urgent requests come first, and newer ones come first within each group. The sort must
    // follow the loop above, since isUrgent() looks at the read flag written there.
    std::stable_sort(merged.begin(), merged.end(), [](const JsonValue& a, const JsonValue& b) {
        const bool urgentA = isUrgent(a);
        const bool urgentB = isUrgent(b);
        if (urgentA != urgentB)
            return urgentA;
        return marivoNumber(a, "sentAt") > marivoNumber(b, "sentAt");
    });
    m_incidents = std::move(merged);
    emit incidentsChanged();

    const bool urgent = std::any_of(m_incidents.begin(), m_incidents.end(), &MarivoAlerts::isUrgent);
    if (!marivoForeground() || !urgent) {
        stopAlarm();
        return;
    }
    // A running alarm keeps its beat; without this, each refresh would sound the tone again and
    // replace the timer.
    if (m_alarmTimer)
        return;
    marivoSoundAlarm();
    m_alarmTimer = TimerSource::instance().periodic(kAlarmInterval, [this] { alarmTick(); });
}

// Checks anew at each tick, because a request can expire, with no publish() in between to stop the
// alarm.
void MarivoAlerts::alarmTick()
{
    if (marivoForeground() && std::any_of(m_incidents.begin(), m_incidents.end(), &MarivoAlerts::isUrgent))
        marivoSoundAlarm();
    else
        stopAlarm();
}

void MarivoAlerts::stopAlarm()
{
    m_alarmTimer.reset();
}

void MarivoAlerts::setLoadFailed(bool failed)
{
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    emit loadFailedChanged(failed);
}

// Expects an incident from the merged list, as unreadBoatIds is added by publish(); without that
// field nothing is sent. It is taken by value because publish() replaces m_incidents during the
// loop.
QCoro::Task<> MarivoAlerts::acknowledge(JsonValue incident)
{
    const QString uid = m_uid;
    const QString incidentId = incident.value(QStringLiteral("id")).toString();
    const JsonValue unread = incident.value(QStringLiteral("unreadBoatIds"));
    const std::vector<JsonValue> boatIds = unread.isArray() ? unread.items() : std::vector<JsonValue>();
    for (const JsonValue& boat : boatIds) {
        if (!signedInAs(uid))
            co_return;
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("boatId"), boat);
        arguments.insert(QStringLiteral("incidentId"), incidentId);
        arguments.insert(QStringLiteral("response"), QStringLiteral("read"));
        auto sending = MarivoChatService::instance().call(QStringLiteral("acknowledgeSos"), arguments);
        co_await std::move(sending);
        if (!signedInAs(uid))
            co_return;
        // Recorded only after the call has returned, vessel by vessel, so a failure at the second
        // leaves the first acknowledged and the second still unread.
        m_acknowledged.insert({boat.toString(), incidentId});
        publish();
    }
}

void MarivoAlerts::selectPositionBoat(const QString& uid, const QString& boatId, bool enabled)
{
    if (!signedInAs(uid))
        return;
    const PreferenceKey<std::optional<QString>> key = PreferenceKeys::marivoPositionBoat(uid);
    // One vessel is stored per account, so enabling another replaces it. Disabling counts only for
    // the stored one: with B stored, disabling A leaves B in place.
    if (enabled)
        Preferences::instance().set(key, boatId);
    else if (Preferences::instance().get(key) == boatId)
        Preferences::instance().remove(key);
}

QCoro::Task<> MarivoAlerts::refreshPosition()
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty() || !marivoForeground() || m_positionBusy)
        co_return;
    m_positionBusy = true;
    const PreferenceKey<std::optional<QString>> key = PreferenceKeys::marivoPositionBoat(uid);
    const std::optional<QString> boatId = Preferences::instance().get(key);
    try {
        // Asked again after each wait, because the user may meanwhile have left the app, changed
        // account or chosen another vessel.
        const auto stillValid = [&] {
            return marivoForeground() && signedInAs(uid) && Preferences::instance().get(key) == boatId;
        };
        if (boatId && stillValid()) {
            auto asking = MarivoChatService::instance().getMySosAlertPreference(*boatId);
            const JsonValue preference = co_await std::move(asking);
            const JsonValue enabled = preference.value(QStringLiteral("enabled"));
            // The local choice is not enough: the service must also report the preference as
            // enabled before the position is read.
            if (enabled.isBool() && enabled.toBool() && stillValid()) {
                auto reading = readMarivoPosition(false);
                const PositionFix fix = co_await std::move(reading);
                if (stillValid()) {
                    auto sharing = shareMarivoPosition(*boatId, fix, true);
                    co_await std::move(sharing);
                }
            }
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Automatic position share dropped: %1").arg(errorText(error)));
        // A vessel the user no longer has is not asked about every minute from now on.
        if (marivoVesselRefused(error) && boatId)
            selectPositionBoat(uid, *boatId, false);
    }
    // The checks above skip steps instead of returning, so this line is reached after a caught
    // failure as well; a flag left set would end later shares.
    m_positionBusy = false;
}

} // namespace pelorin
