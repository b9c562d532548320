#include "app/community/job_notification_sound.h"

#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/alert_tones.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace pelorin {

namespace {

// The seen ids are kept as a JSON array of texts; none stored means primed.
std::optional<QStringList> jobSoundSeen(const QString& uid)
{
    const std::optional<QString> stored = Preferences::instance().get(PreferenceKeys::jobSoundSeen(uid));
    if (!stored)
        return std::nullopt;
    QStringList ids;
    const JsonValue list = JsonValue::parse(stored->toUtf8());
    for (const JsonValue& id : list.items())
        ids << id.toString();
    return ids;
}

// The board names a new post's event by its post: this prefix and the post's id. Boards before
// that kept a copy per member under an id of its own, so a seen list written then holds none.
constexpr QLatin1StringView kJobSoundPostEventPrefix("post:");

bool jobSoundNamedByPost(const QString& id)
{
    return id.startsWith(kJobSoundPostEventPrefix);
}

void storeJobSoundSeen(const QString& uid, const QStringList& ids)
{
    JsonValue list = JsonValue::array();
    for (const QString& id : ids)
        list.append(id);
    Preferences::instance().set(PreferenceKeys::jobSoundSeen(uid), QString::fromUtf8(list.serialize()));
}

} // namespace

JobNotificationSound& JobNotificationSound::instance()
{
    static JobNotificationSound sound;
    return sound;
}

void JobNotificationSound::resetForTesting()
{
    instance().m_chain = SerialQueue();
}

bool JobNotificationSound::isEnabled(const QString& uid) const
{
    return Preferences::instance().get(PreferenceKeys::jobSoundEnabled(uid));
}

bool JobNotificationSound::isForegroundUser(const QString& uid)
{
    return AppForeground::instance().isForeground() && !uid.isEmpty() && CurrentUser::instance().uid() == uid;
}

void JobNotificationSound::observe(const QString& uid, std::vector<JsonValue> events)
{
    [](JobNotificationSound* self, QString who, std::vector<JsonValue> fetched) -> QCoro::Task<> {
        try {
            auto queued = self->m_chain.run<void>([self, who, fetched] { return self->check(who, fetched); });
            co_await std::move(queued);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("New-job sound check dropped: %1").arg(errorText(error)));
        }
    }(this, uid, std::move(events));
}

QCoro::Task<> JobNotificationSound::setEnabled(QString uid, bool enabled)
{
    auto queued = m_chain.run<void>([this, uid, enabled]() -> QCoro::Task<> {
        if (enabled && !isEnabled(uid))
            Preferences::instance().remove(PreferenceKeys::jobSoundSeen(uid));
        Preferences::instance().set(PreferenceKeys::jobSoundEnabled(uid), enabled);
        co_return;
    });
    co_await std::move(queued);
}

QCoro::Task<> JobNotificationSound::check(QString uid, std::vector<JsonValue> events)
{
    if (!isEnabled(uid) || !isForegroundUser(uid))
        co_return;
    const std::optional<QStringList> seen = jobSoundSeen(uid);

    // A job listed twice keeps its first place and its later read flag.
    QStringList jobs;
    std::map<QString, bool> readFlag;
    for (const JsonValue& event : events) {
        if (!event.isObject() || event.value(QStringLiteral("type")) != JsonValue("newJob"))
            continue;
        const JsonValue id = event.value(QStringLiteral("id"));
        if (!id.isString())
            continue;
        const JsonValue read = event.value(QStringLiteral("read"));
        if (!readFlag.contains(id.toString()))
            jobs << id.toString();
        readFlag[id.toString()] = read.isBool() && read.toBool();
    }
    if (!seen) {
        storeJobSoundSeen(uid, jobs);
        co_return;
    }
    // The first fetch after the board renamed its events finds the jobs already heard under
    // their new names: they join the seen list silently, as at priming.
    if (!seen->isEmpty() && std::none_of(seen->begin(), seen->end(), jobSoundNamedByPost)
        && std::any_of(jobs.begin(), jobs.end(), jobSoundNamedByPost)) {
        QStringList renamed = *seen;
        for (const QString& id : jobs) {
            if (!renamed.contains(id))
                renamed << id;
        }
        storeJobSoundSeen(uid, renamed);
        co_return;
    }
    QStringList fresh;
    for (const QString& id : jobs) {
        if (!seen->contains(id))
            fresh << id;
    }
    if (fresh.isEmpty() || !isForegroundUser(uid))
        co_return;

    bool played = true;
    if (std::any_of(fresh.begin(), fresh.end(), [&](const QString& id) { return !readFlag[id]; })) {
        auto playing = playJobNotificationTone();
        played = co_await std::move(playing);
    }
    QStringList grown = *seen;
    for (const QString& id : fresh) {
        if (played || readFlag[id])
            grown << id;
    }
    if (grown.size() != seen->size())
        storeJobSoundSeen(uid, grown);
}

} // namespace pelorin
