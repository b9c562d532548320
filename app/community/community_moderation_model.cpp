/*
 * Loads the reported posts and carries out a moderator's decision on one of them. refresh asks the
 * service for the list, converts each entry with ModerationReport::from and emits changed at the
 * start and at the end. resolve marks the post busy, waits for the confirmation, sends the
 * decision and then runs refresh. Both are coroutines that may outlive the model, so they hold a
 * QPointer to it and test it after a wait before touching members.
 */
#include "app/community/community_moderation_model.h"

#include "app/community/marine_community_service.h"
#include "app/core/account_turn.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"

#include <QPointer>

namespace pelorin {

namespace {

// A missing or mistyped value reads as empty text, so one odd field does not discard the report.
QString moderationReportText(const JsonValue& report, const char* key)
{
    const JsonValue* value = report.find(QLatin1String(key));
    return value && value->isString() ? value->toString() : QString();
}

} // namespace

QString ModerationReport::statusText(const QString& language) const
{
    if (postStatus == QLatin1String("published"))
        return pickText(language, "Δημοσιευμένη", "Published");
    if (postStatus == QLatin1String("hidden"))
        return pickText(language, "Κρυφή", "Hidden");
    if (postStatus == QLatin1String("removed"))
        return pickText(language, "Αποσύρθηκε", "Removed");
    return postStatus;
}

ModerationReport ModerationReport::from(const JsonValue& report)
{
    ModerationReport read;
    if (const JsonValue* postId = report.find(QStringLiteral("postId")); postId && postId->isString())
        read.postId = postId->toString();
    read.title = moderationReportText(report, "title");
    read.body = moderationReportText(report, "body");
    // A number that is not an integer is cut toward zero, 2.7 becoming 2; anything but a number
    // leaves the count at 0.
    if (const JsonValue* count = report.find(QStringLiteral("reportCount")); count && count->isNumber())
        read.reportCount = count->isInteger() ? count->toInt() : qint64(count->toNumber());
    read.postStatus = moderationReportText(report, "postStatus");
    return read;
}

CommunityModerationModel::CommunityModerationModel(QString language, QObject* parent)
    : QObject(parent), m_language(std::move(language))
{
}

QCoro::Task<> CommunityModerationModel::refresh()
{
    QPointer<CommunityModerationModel> self(this);
    // Each call takes the next number. If load 1 returns after load 2 has started, 1 no longer
    // equals 2 and its result is dropped, while the loading state stays on for load 2.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    emit changed();
    // Entries are collected locally, so a load that fails halfway leaves the previous m_reports in
    // place beside the error text.
    std::vector<ModerationReport> reports;
    bool failed = false;
    try {
        QCoro::Task<std::vector<JsonValue>> listing = MarineCommunityService::instance().listReports();
        for (const JsonValue& report : co_await std::move(listing))
            reports.push_back(ModerationReport::from(report));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Reports not loaded: ") + errorText(error));
        failed = true;
    }
    // self has to be tested first, because reading m_generation needs a living object.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failed)
        m_error = pickText(m_language, "Δεν ήταν δυνατή η φόρτωση αναφορών.", "Could not load reports.");
    else
        m_reports = std::move(reports);
    emit changed();
}

QCoro::Task<CommunityModerationModel::Outcome> CommunityModerationModel::resolve(ModerationReport report, bool hide,
                                                                                 Confirmation confirm)
{
    QPointer<CommunityModerationModel> self(this);
    const QString key = report.postId.value_or(QString());
    if (report.postId && m_busy.contains(key))
        co_return Outcome::Busy;
    // The mark is set before the first wait, so a second call made while the question is open
    // already finds it and returns Busy.
    if (report.postId)
        m_busy.insert(key);
    // Every exit after the mark is set and with the model still alive must call this, or the post
    // would stay busy. The captured locals live in the coroutine's frame and so survive the waits.
    const auto release = [&] {
        if (self && report.postId)
            m_busy.remove(key);
    };
    // Taken before the question is asked, so that stillSame() compares against the account that
    // started the action.
    const AccountTurn turn;
    QCoro::Task<bool> asking = confirm();
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return Outcome::Gone;
    // Another account signed in while the question was open: it resolves nothing.
    if (confirmed && !turn.stillSame()) {
        release();
        co_return Outcome::Gone;
    }
    if (!confirmed) {
        release();
        co_return Outcome::Cancelled;
    }
    // Nothing was marked busy for a report without an id, so there is nothing to release.
    if (!report.postId)
        co_return Outcome::Failed;
    try {
        QCoro::Task<> resolving = MarineCommunityService::instance().resolveReport(key, hide);
        co_await std::move(resolving);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Report not resolved: ") + errorText(error));
        release();
        co_return self ? Outcome::Failed : Outcome::Gone;
    }
    if (!self)
        co_return Outcome::Gone;
    QCoro::Task<> reloading = refresh();
    co_await std::move(reloading);
    // The post is released only after the reload, so a second tap during it still gets Busy
    // instead of acting on the old row.
    release();
    co_return self ? Outcome::Resolved : Outcome::Gone;
}

} // namespace pelorin
