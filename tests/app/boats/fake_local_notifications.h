/*
 * Stands in for the host side of local notifications by answering each channel call from memory. A
 * test attaches it, lets the code under test call invoke(), then reads the recorded calls and the
 * pending set, or changes the public fields to make calls fail or wait. Initialize has to succeed
 * before the other notification methods are accepted. Replies normally come at once, inside
 * invoke(); held schedules wait for releaseSchedules() and requests for the next tap wait for
 * tap() or the destructor.
 */
#pragma once

#include "platform/engine/engine_api.h"
#include "platform/engine/local_notifications_channel.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <vector>
#include <QVariantMap>
#include <optional>

namespace pelorin::test {

// The local-notifications channel as the host answers it, kept in memory: what is pending,
// what was shown, and taps the test makes.
class FakeLocalNotifications final : public engine::ChannelRegistry {
public:
    // One accepted schedule. The moment is already converted from the caller's zone, so tests
    // compare it without regard to the zone sent.
    struct Pending {
        QString title;
        QString body;
        QString payload;
        QDateTime at; // UTC
    };

    void setHandler(const QString&, engine::ChannelHandler) override { }
    bool hasHandler(const QString& channel) const override { return channel == channels::kLocalNotifications; }

    void invoke(const QString& channel, const QString& method, const QVariant& arguments,
                engine::ChannelReply reply) override
    {
        namespace m = channels::local_notifications;
        // Logged before any check, so the list also contains calls that are then refused.
        calls << method;
        const QVariantMap args = arguments.toMap();
        if (channel != channels::kLocalNotifications)
            return reply(engine::ChannelFailure{QStringLiteral("missing-plugin"), QStringLiteral("No plugin")});
        if (method == m::kInitialize) {
            // The unavailable message wins when both failures are set. Either one returns before
            // initialized is set, so a later attempt can still succeed once the field is cleared.
            if (unavailable)
                return reply(engine::ChannelFailure{QStringLiteral("unavailable"), *unavailable});
            if (initializeFailure)
                return reply(*initializeFailure);
            initialized = true;
            storageFolder = args.value(QStringLiteral("storageFolder")).toString();
            return reply(QVariant());
        }
        if (!initialized)
            return reply(engine::ChannelFailure{QStringLiteral("not-initialized"), QStringLiteral("Not initialised.")});
        if (method == m::kZonedSchedule) {
            // Refused at once even while schedules are being held, and nothing is added to the
            // pending set.
            if (failScheduleOf && args.value(QStringLiteral("id")).toLongLong() >= *failScheduleOf)
                return reply(engine::ChannelFailure{QStringLiteral("error"), QStringLiteral("scheduling refused")});
            // Captures the arguments and the reply by value, because a held schedule runs after
            // invoke() has returned.
            auto schedule = [this, args, reply] {
                const QTimeZone zone(args.value(QStringLiteral("timeZone")).toString().toUtf8());
                // The text gives a wall-clock time and the zone comes separately. Date and time
                // are read again in that zone: 2026-12-19T09:00 with Europe/Athens becomes 07:00
                // UTC.
                const QDateTime wall = QDateTime::fromString(args.value(QStringLiteral("dateTime")).toString(),
                                                             Qt::ISODateWithMs);
                // Scheduling an id that is already pending replaces its entry.
                pending.insert(args.value(QStringLiteral("id")).toLongLong(),
                               Pending{args.value(QStringLiteral("title")).toString(),
                                       args.value(QStringLiteral("body")).toString(),
                                       args.value(QStringLiteral("payload")).toString(),
                                       QDateTime(wall.date(), wall.time(), zone).toUTC()});
                reply(QVariant());
            };
            if (holdSchedules)
                held.push_back(schedule);
            else
                schedule();
            return;
        }
        if (method == m::kShow) {
            shown << args;
            return reply(QVariant());
        }
        if (method == m::kCancel) {
            // The id is logged even if nothing was pending under it.
            cancelled << args.value(QStringLiteral("id")).toLongLong();
            pending.remove(args.value(QStringLiteral("id")).toLongLong());
            return reply(QVariant());
        }
        if (method == m::kCancelAll) {
            ++cancelAllCount;
            pending.clear();
            return reply(QVariant());
        }
        if (method == m::kPendingNotificationRequests) {
            QVariantList list;
            // Walks the map in ascending id order and gives the moment in UTC.
            for (auto it = pending.constBegin(); it != pending.constEnd(); ++it)
                list << QVariantMap{{QStringLiteral("id"), it.key()},
                                    {QStringLiteral("title"), it->title},
                                    {QStringLiteral("body"), it->body},
                                    {QStringLiteral("payload"), it->payload},
                                    {QStringLiteral("dateTime"), it->at.toString(Qt::ISODateWithMs)}};
            return reply(QVariant(list));
        }
        if (method == m::kNextTap) {
            // The reply is kept, not answered, until a tap comes. Each kept reply is used once, so
            // a listener has to ask again for the following tap.
            tapWaiters.push_back(reply);
            return;
        }
        reply(engine::ChannelFailure{QStringLiteral("unimplemented"), method});
    }

    // Answers held schedules, including those the answers lead to, until none is left.
    void releaseSchedules()
    {
        // Cleared first, so that schedules sent from within an answer run at once instead of being
        // held again.
        holdSchedules = false;
        while (!held.empty()) {
            // Copied out and removed before it runs, because its answer can lead to further calls
            // on this object while the list is being worked through.
            auto next = held.front();
            held.erase(held.begin());
            next();
        }
    }

    // Tap listeners still waiting when the test ends hear that the plugin went away.
    ~FakeLocalNotifications()
    {
        for (const engine::ChannelReply& waiter : std::exchange(tapWaiters, {}))
            waiter(engine::ChannelFailure{QStringLiteral("detached"), QStringLiteral("The plugin went away.")});
    }

    // The user taps a notification with this payload; every waiting listener hears it, as from the host.
    void tap(const QString& payload)
    {
        // The list is emptied before the listeners are called. One that asks again from inside its
        // reply joins the new list and waits for the next tap, instead of hearing this one twice.
        for (const engine::ChannelReply& waiter : std::exchange(tapWaiters, {}))
            waiter(QVariant(payload));
    }

    // Ascending numeric order, as the map is keyed by number; the text form makes comparison with
    // a QStringList easy.
    QStringList pendingIds() const
    {
        QStringList ids;
        for (auto it = pending.constBegin(); it != pending.constEnd(); ++it)
            ids << QString::number(it.key());
        return ids;
    }

    bool initialized = false;
    bool holdSchedules = false; // answer zonedSchedule only at releaseSchedules()
    std::vector<std::function<void()>> held;
    std::optional<QString> unavailable; // the message of a desktop that cannot show notifications
    std::optional<engine::ChannelFailure> initializeFailure; // any other failure of initialize
    std::optional<qint64> failScheduleOf; // refuse ids from this one up
    QString storageFolder;
    QStringList calls;
    QMap<qint64, Pending> pending;
    QList<QVariantMap> shown;
    QList<qint64> cancelled;
    int cancelAllCount = 0;
    std::vector<engine::ChannelReply> tapWaiters;
};

} // namespace pelorin::test
