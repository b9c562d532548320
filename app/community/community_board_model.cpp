/*
 * Holds a board's posts, unread count, moderator flag and drafts, loads them in separate
 * coroutines and signals each change. The model can be destroyed during an await, so coroutines
 * that touch members afterwards hold a QPointer and test it first. Posts, unread count and drafts
 * each have a generation counter, raised when work starts; a result is stored only if the counter
 * has not moved since. m_draftsKey names the account whose drafts are shown, and saving or syncing
 * is refused for any other. Saved drafts go to local storage first and are then synced.
 */
#include "app/community/community_board_model.h"

#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/community/community_board_notices.h"
#include "app/community/community_board_rules.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"

#include <QPointer>

namespace pelorin {

CommunityBoardModel::CommunityBoardModel(bool showList, QString language, QObject* parent)
    : QObject(parent), m_showList(showList), m_language(std::move(language))
{
}

// The notices are connected before the first loads begin. None of the three loads is awaited, so
// they run side by side and may finish in any order.
void CommunityBoardModel::start()
{
    connect(&CommunityBoardNotices::instance(), &CommunityBoardNotices::postsChanged, this,
            &CommunityBoardModel::followPosts);
    connect(&CommunityBoardNotices::instance(), &CommunityBoardNotices::draftsChanged, this,
            &CommunityBoardModel::followDrafts);
    loadDrafts();
    refreshPosts();
    checkModerator();
}

void CommunityBoardModel::followPosts()
{
    // Deferred: the board that made the change reloads at once by itself, and one load will do.
    const quint64 seen = m_postsGeneration;
    // If the counter was 4 at the notice and the board's own reload has made it 5 by the time this
    // runs, nothing is loaded. Several notices in a row likewise cause one load, as the first
    // raises the counter. With this as context, Qt drops the call if the model is gone.
    QMetaObject::invokeMethod(
        this,
        [this, seen] {
        if (seen == m_postsGeneration)
            refreshPosts();
        },
        Qt::QueuedConnection);
}

void CommunityBoardModel::followDrafts(const QString& accountKey)
{
    // While this board's own draft work waits or runs, the notice is its own or that work reads
    // the stored drafts afresh after it: nothing to read again.
    if (m_loadingDrafts || m_draftWork > 0 || accountKey != m_draftsKey)
        return;
    const quint64 seen = m_draftsGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, seen] {
        if (seen == m_draftsGeneration)
            rereadDrafts();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> CommunityBoardModel::rereadDrafts()
{
    QPointer<CommunityBoardModel> self(this);
    const quint64 generation = ++m_draftsGeneration;
    const QString key = m_draftsKey;
    try {
        QCoro::Task<std::vector<JsonValue>> reading = ListingDraftStorage::readLocal(key);
        std::vector<JsonValue> drafts = co_await std::move(reading);
        // The account is compared again because it may have changed during the read; the drafts
        // read would then belong to someone else.
        if (!self || generation != m_draftsGeneration || key != ListingDraftStorage::accountKey())
            co_return;
        m_drafts = std::move(drafts);
        emit draftsChanged();
    } catch (const std::exception& error) {
        // The drafts shown stay; the board's own loads report failures.
        debugLine(QStringLiteral("Drafts not read again: ") + errorText(error));
    }
}

QCoro::Task<> CommunityBoardModel::refreshPosts()
{
    // Both tasks are started before either is awaited, so the unread count does not wait for the
    // posts.
    QCoro::Task<> posts = loadPosts();
    QCoro::Task<> unread = refreshUnread();
    co_await std::move(posts);
    co_await std::move(unread);
}

QCoro::Task<> CommunityBoardModel::loadPosts()
{
    QPointer<CommunityBoardModel> self(this);
    const quint64 generation = ++m_postsGeneration;
    m_loadingPosts = true;
    m_postsError.reset();
    emit postsChanged();
    std::vector<JsonValue> posts;
    bool failed = false;
    try {
        QCoro::Task<std::vector<JsonValue>> listing = MarineCommunityService::instance().list();
        posts = co_await std::move(listing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Community posts not loaded: ") + errorText(error));
        // Only noted here, so that the generation test below covers failures too: an overtaken
        // load must not show its error over a newer one.
        failed = true;
    }
    if (!self || generation != m_postsGeneration)
        co_return;
    // The newest load alone clears the loading flag. On failure m_posts is left as it was, so the
    // earlier posts stay beside the error.
    m_loadingPosts = false;
    if (failed)
        m_postsError = pickText(m_language, "Δεν ήταν δυνατή η φόρτωση δημοσιεύσεων.",
                                "Unable to load community posts.");
    else
        m_posts = std::move(posts);
    emit postsChanged();
}

QCoro::Task<> CommunityBoardModel::refreshUnread()
{
    QPointer<CommunityBoardModel> self(this);
    const quint64 generation = ++m_unreadGeneration;
    int count = 0;
    try {
        QCoro::Task<std::vector<JsonValue>> fetching = notificationEvents();
        count = unreadCommunityEvents(co_await std::move(fetching));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Community notifications not counted: ") + errorText(error));
        // Leaves the previous count standing and sends no signal, so a failed request does not
        // look like zero unread.
        co_return;
    }
    if (!self || generation != m_unreadGeneration)
        co_return;
    m_unreadCount = count;
    emit unreadChanged();
}

QCoro::Task<std::vector<JsonValue>> CommunityBoardModel::notificationEvents()
{
    QCoro::Task<std::vector<JsonValue>> fetching = MarineCommunityService::instance().notifications();
    co_return communityBoardEvents(co_await std::move(fetching));
}

QCoro::Task<> CommunityBoardModel::checkModerator()
{
    QPointer<CommunityBoardModel> self(this);
    // Stays false when nobody is signed in or the token cannot be read, so either case takes away
    // a flag set earlier.
    bool moderator = false;
    if (CloudAuthentication::instance().currentUser()) {
        try {
            QCoro::Task<IdTokenResult> reading = CloudAuthentication::instance().idTokenResult(false);
            const IdTokenResult token = co_await std::move(reading);
            moderator = token.hasTrueClaim(QStringLiteral("marineCommunityModerator"));
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Moderator check failed: ") + errorText(error));
        }
    }
    if (!self)
        co_return;
    m_isModerator = moderator;
    emit moderatorChanged();
}

QCoro::Task<> CommunityBoardModel::loadDrafts()
{
    QPointer<CommunityBoardModel> self(this);
    const quint64 generation = ++m_draftsGeneration;
    const QString key = ListingDraftStorage::accountKey();
    try {
        QCoro::Task<std::vector<JsonValue>> reading = ListingDraftStorage::readLocal(key);
        std::vector<JsonValue> drafts = co_await std::move(reading);
        if (!self || key != ListingDraftStorage::accountKey())
            co_return;
        // If newer draft work has begun, its list is left alone, but the key and the end of
        // loading are still recorded: followDrafts() ignores notices while loading, and
        // saveDrafts() and syncDrafts() need the key.
        if (generation == m_draftsGeneration)
            m_drafts = std::move(drafts);
        m_draftsKey = key;
        m_loadingDrafts = false;
        emit draftsChanged();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Local drafts not read: ") + errorText(error));
        if (!self)
            co_return;
        m_loadingDrafts = false;
        emit draftsChanged();
        emit message(
            pickText(m_language, "Δεν ήταν δυνατή η ανάγνωση των προσχεδίων.", "Could not load local drafts."));
        // Ends before the sync, and without recording the key, as no drafts of this account were
        // read.
        co_return;
    }
    if (m_showList) {
        QCoro::Task<> syncing = syncDrafts(false);
        co_await std::move(syncing);
    }
}

QCoro::Task<> CommunityBoardModel::saveDrafts(QString accountKey, std::vector<JsonValue> next)
{
    // Returns without saving or reporting when the account has changed or its drafts were not
    // loaded here; otherwise one account's list could be written over another's.
    if (accountKey != ListingDraftStorage::accountKey() || accountKey != m_draftsKey)
        co_return;
    QPointer<CommunityBoardModel> self(this);
    const quint64 generation = ++m_draftsGeneration;
    std::vector<JsonValue> saved;
    ++m_draftWork;
    try {
        QCoro::Task<std::vector<JsonValue>> saving = ListingDraftStorage::saveLocal(accountKey, m_drafts,
                                                                                    std::move(next));
        saved = co_await std::move(saving);
    } catch (const std::exception&) {
        // The count must fall on failure as well, or followDrafts() would ignore every later
        // notice. The exception then goes on to the caller, who has to handle it.
        if (self)
            --m_draftWork;
        throw;
    }
    if (!self)
        co_return;
    --m_draftWork;
    // The save is done, but for an account no longer in use, so it is neither shown nor synced.
    if (accountKey != ListingDraftStorage::accountKey())
        co_return;
    if (generation == m_draftsGeneration) {
        m_drafts = std::move(saved);
        emit draftsChanged();
    }
    // Runs even when newer work kept the saved list from being shown, since what was stored still
    // has to be synced.
    QCoro::Task<> syncing = syncDrafts(true);
    co_await std::move(syncing);
}

QCoro::Task<> CommunityBoardModel::syncDrafts(bool showResult)
{
    const QString uid = CurrentUser::instance().uid();
    // Only the drafts this board shows: a guest's are never synced, another account's never mixed in.
    if (uid.isEmpty() || uid != m_draftsKey)
        co_return;
    QPointer<CommunityBoardModel> self(this);
    const quint64 generation = ++m_draftsGeneration;
    // A count, not a flag, because syncs can overlap: with two running it is 2, and when the first
    // ends 1 still marks the other. Every way out with the model alive lowers it once.
    ++m_syncs;
    emit draftsChanged();
    std::optional<QString> said;
    ++m_draftWork;
    try {
        QCoro::Task<std::vector<JsonValue>> syncing = ListingDraftStorage::sync(uid, CurrentUser::instance().email());
        std::vector<JsonValue> merged = co_await std::move(syncing);
        if (!self)
            co_return;
        --m_draftWork;
        // After an account change the merged drafts are dropped without a message, but the count
        // is still lowered so the board does not seem to sync forever.
        if (CurrentUser::instance().uid() != uid) {
            --m_syncs;
            emit draftsChanged();
            co_return;
        }
        if (generation == m_draftsGeneration)
            m_drafts = std::move(merged);
        if (showResult)
            said = pickText(m_language, "Τα προσχέδια συγχρονίστηκαν με το Drive.", "Drafts synced with Drive.");
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Drafts not synced: ") + errorText(error));
        if (!self)
            co_return;
        --m_draftWork;
        if (showResult)
            said = pickText(m_language,
                            "Ο συγχρονισμός με το Drive δεν ολοκληρώθηκε. Τα τοπικά προσχέδια διατηρούνται.",
                            "Drive sync did not complete. Local drafts are still saved.");
    }
    --m_syncs;
    emit draftsChanged();
    // The account is tested again because the failure path arrives here without having compared
    // it.
    if (said && CurrentUser::instance().uid() == uid)
        emit message(*said);
}

} // namespace pelorin
