/*
 * Keeps each account's listing drafts as timestamped entries in the preferences and merges them
 * with a remote snapshot. readLocal, saveLocal and sync queue their work on one shared
 * SerialQueue, so that one operation's read, change and write is not mixed with another's. Each
 * reads the stored entries afresh and returns only the drafts that are not deleted. A deletion
 * stays as an entry without a draft, and changedAt decides which copy wins in a merge. encode and
 * decode define the text form, which sync also compares to see whether an upload is needed.
 */
#include "app/community/listing_draft_storage.h"

#include "app/account/current_user.h"
#include "app/account/maritime_cv_version_conflict.h"
#include "app/account/private_snapshot_files.h"
#include "app/community/community_board_notices.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/serial_queue.h"

#include <algorithm>
#include <memory>

namespace pelorin {

namespace {

using ListingDrafts = std::vector<JsonValue>;

// How often sync tries to upload against version conflicts; the conflict on the last attempt goes
// to the caller.
constexpr int kDraftSyncAttempts = 3;

// Holds a pointer rather than the queue itself so that resetForTesting can put a new queue in its
// place.
std::unique_ptr<SerialQueue>& draftChainSlot()
{
    static std::unique_ptr<SerialQueue> chain = std::make_unique<SerialQueue>();
    return chain;
}

FormatError invalidDrafts()
{
    return FormatError(QStringLiteral("Invalid listing drafts."), QStringLiteral("Μη έγκυρα προσχέδια αγγελιών."));
}

FormatError invalidDraft()
{
    return FormatError(QStringLiteral("Invalid listing draft."), QStringLiteral("Μη έγκυρο προσχέδιο αγγελίας."));
}

StateError draftAccountChanged()
{
    return StateError(QStringLiteral("Listing drafts account changed."),
                      QStringLiteral("Ο λογαριασμός των προσχεδίων αγγελιών άλλαξε."));
}

// An empty object passes too, since it has no member that is not a text.
bool draftIsTexts(const JsonValue& draft)
{
    if (!draft.isObject())
        return false;
    const JsonValue::Members& members = draft.members();
    return std::all_of(members.begin(), members.end(),
                       [](const JsonValue::Member& member) { return member.second.isString(); });
}

// A missing id, an id that is not a text and an empty id all give an empty string; a caller that
// must tell them apart has to check the member itself.
QString draftId(const JsonValue& draft)
{
    const JsonValue* id = draft.isObject() ? draft.find(QStringLiteral("id")) : nullptr;
    return id && id->isString() ? id->toString() : QString();
}

// The pointer leads into the vector, so it must not be used after an entry has been appended.
ListingDraftEntry* draftEntry(ListingDraftEntries& entries, const QString& id)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& entry) { return entry.first == id; });
    return found == entries.end() ? nullptr : &found->second;
}

// Replaces the entry in its place, or appends it.
void putDraftEntry(ListingDraftEntries& entries, const QString& id, ListingDraftEntry entry)
{
    if (ListingDraftEntry* existing = draftEntry(entries, id))
        *existing = std::move(entry);
    else
        entries.emplace_back(id, std::move(entry));
}

JsonValue draftEntriesJson(const ListingDraftEntries& entries)
{
    JsonValue object = JsonValue::object();
    for (const auto& [id, entry] : entries) {
        JsonValue value = JsonValue::object();
        value.insert(QStringLiteral("changedAt"), entry.changedAt);
        // A deleted draft is written as null, which decode reads back as an entry without a draft.
        value.insert(QStringLiteral("draft"), entry.draft ? *entry.draft : JsonValue());
        object.insert(id, std::move(value));
    }
    return object;
}

ListingDrafts visibleDrafts(const ListingDraftEntries& entries)
{
    ListingDrafts drafts;
    for (const auto& entry : entries) {
        if (entry.second.draft)
            drafts.push_back(*entry.second.draft);
    }
    // Ids are compared as texts, not numbers: "9" comes before "10".
    std::stable_sort(drafts.begin(), drafts.end(),
                     [](const JsonValue& a, const JsonValue& b) { return draftId(a) > draftId(b); });
    return drafts;
}

JsonValue parseDraftText(const QString& text)
{
    try {
        return JsonValue::parse(text.toUtf8());
    } catch (const AppError&) {
        throw invalidDrafts();
    }
}

// Each legacy draft with a text id counts as changed at 0, so any other copy wins over it.
ListingDraftEntries legacyDraftEntries(const QString& text)
{
    const JsonValue list = parseDraftText(text);
    if (!list.isArray())
        throw invalidDrafts();
    ListingDraftEntries entries;
    // One draft that is not an object of texts rejects the whole list, while a draft without an id
    // is skipped. When an id repeats, the later draft takes the earlier one's place.
    for (const JsonValue& draft : list.items()) {
        if (!draftIsTexts(draft))
            throw invalidDraft();
        if (const JsonValue* id = draft.find(QStringLiteral("id")))
            putDraftEntry(entries, id->toString(), ListingDraftEntry{0, draft});
    }
    return entries;
}

// The stored entries of an account, read again from disk.
ListingDraftEntries storedDraftEntries(const QString& accountKey)
{
    Preferences& preferences = Preferences::instance();
    preferences.reload();
    // The current key wins even when its map is empty, so old drafts do not come back once
    // anything has been written under it.
    if (const std::optional<QString> current = preferences.get(PreferenceKeys::listingDrafts(accountKey)))
        return ListingDraftStorage::decode(parseDraftText(*current));
    if (const std::optional<QString> legacy = preferences.get(PreferenceKeys::legacyListingDrafts(accountKey)))
        return legacyDraftEntries(*legacy);
    return {};
}

void writeDraftEntries(const QString& accountKey, const ListingDraftEntries& entries)
{
    // Storage errors are replaced by one whose text tells the user that saving failed. The old
    // value is not restored here.
    try {
        Preferences::instance().set(PreferenceKeys::listingDrafts(accountKey),
                                    QString::fromUtf8(ListingDraftStorage::encode(entries)));
    } catch (const AppError&) {
        throw StateError(QStringLiteral("Could not save listing drafts locally."),
                         QStringLiteral("Δεν ήταν δυνατή η τοπική αποθήκευση των προσχεδίων αγγελιών."));
    }
}

// A repeated id keeps its first position but takes the last draft.
std::vector<std::pair<QString, JsonValue>> draftsById(const ListingDrafts& drafts)
{
    std::vector<std::pair<QString, JsonValue>> byId;
    for (const JsonValue& draft : drafts) {
        const QString id = draftId(draft);
        const auto found = std::find_if(byId.begin(), byId.end(), [&](const auto& known) { return known.first == id; });
        if (found != byId.end())
            found->second = draft;
        else
            byId.emplace_back(id, draft);
    }
    return byId;
}

// An absent draft gives "null", which no draft object serializes to, so adding or removing a draft
// always shows up as a difference.
QByteArray draftText(const std::vector<std::pair<QString, JsonValue>>& byId, const QString& id)
{
    const auto found = std::find_if(byId.begin(), byId.end(), [&](const auto& known) { return known.first == id; });
    return found == byId.end() ? QByteArrayLiteral("null") : found->second.serialize();
}

QCoro::Task<ListingDrafts> readLocalDrafts(QString accountKey)
{
    co_return visibleDrafts(storedDraftEntries(accountKey));
}

// Applies only the differences between the two lists to entries just read from disk. A stored
// draft that is in neither list, such as one a sync has brought in meanwhile, therefore survives.
QCoro::Task<ListingDrafts> saveLocalDrafts(QString accountKey, ListingDrafts previous, ListingDrafts next)
{
    ListingDraftEntries entries = storedDraftEntries(accountKey);
    const auto before = draftsById(previous);
    const auto after = draftsById(next);
    QStringList ids;
    // Ids from both lists are needed: one found only in the previous list is a deletion.
    for (const auto* list : {&before, &after}) {
        for (const auto& draft : *list) {
            if (!ids.contains(draft.first))
                ids << draft.first;
        }
    }
    // Milliseconds times 1000 gives the microseconds that changedAt is kept in.
    const qint64 now = Clock::instance().nowUtc().toMSecsSinceEpoch() * 1000;
    for (const QString& id : ids) {
        const QByteArray nextText = draftText(after, id);
        // An unchanged draft keeps its old time; a new one would let it win over a later change
        // made on another machine.
        if (draftText(before, id) == nextText)
            continue;
        const ListingDraftEntry* stored = draftEntry(entries, id);
        const qint64 storedAt = stored ? stored->changedAt : 0;
        // The time must grow with each change even if the clock is behind: with 5000 stored and a
        // clock at 4000 the change gets 5001. The draft stays unset, meaning deleted, unless the
        // new list holds it.
        ListingDraftEntry changed{now > storedAt ? now : storedAt + 1, std::nullopt};
        const auto kept = std::find_if(after.begin(), after.end(),
                                       [&](const auto& known) { return known.first == id; });
        if (kept != after.end())
            changed.draft = kept->second;
        putDraftEntry(entries, id, std::move(changed));
    }
    // A failed write throws before the notice goes out, so listeners hear only of changes that
    // were stored.
    writeDraftEntries(accountKey, entries);
    emit CommunityBoardNotices::instance().draftsChanged(accountKey);
    co_return visibleDrafts(entries);
}

// Repeated around the awaits in syncDrafts, because the user may sign out or switch accounts while
// one is pending.
void checkDraftAccount(const QString& uid)
{
    if (CurrentUser::instance().uid() != uid)
        throw draftAccountChanged();
}

QCoro::Task<ListingDrafts> syncDrafts(QString uid, QString email)
{
    // Read once, before the loop: no other queued draft operation runs until this one ends, so
    // each retry can merge the same local entries into a newly read snapshot.
    const ListingDraftEntries stored = storedDraftEntries(uid);
    for (int attempt = 1;; ++attempt) {
        checkDraftAccount(uid);
        const std::optional<PrivateSnapshotFiles::PrivateSnapshot> snapshot
            = co_await PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, email, uid, true);
        ListingDraftEntries remote;
        std::optional<QString> version;
        // Without a snapshot the remote side is empty and the version unset. Local entries then
        // count as a difference and are uploaded; if there are none, nothing is sent.
        if (snapshot) {
            const JsonValue* entries = snapshot->data.find(QStringLiteral("entries"));
            if (!entries || !entries->isObject())
                throw invalidDrafts();
            remote = ListingDraftStorage::decode(*entries);
            version = snapshot->version;
        }
        // Starting from the remote entries keeps their order. A local entry replaces one only when
        // strictly newer: 11 beats 10, while 10 against 10 leaves the remote copy. Deletions
        // compete in the same way.
        ListingDraftEntries merged = remote;
        for (const auto& [id, entry] : stored) {
            const ListingDraftEntry* known = draftEntry(merged, id);
            if (!known || entry.changedAt > known->changedAt)
                putDraftEntry(merged, id, entry);
        }
        checkDraftAccount(uid);

        const QByteArray mergedText = ListingDraftStorage::encode(merged);
        if (mergedText != ListingDraftStorage::encode(remote)) {
            JsonValue data = JsonValue::object();
            data.insert(QStringLiteral("entries"), draftEntriesJson(merged));
            bool conflict = false;
            try {
                co_await PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, std::move(data), email, version, uid,
                                                                  true);
            } catch (const MaritimeCvVersionConflict&) {
                // Thrown before the local write below, so the stored entries stay as they were.
                if (attempt == kDraftSyncAttempts)
                    throw;
                conflict = true;
            }
            // The snapshot has changed since it was read, so this merge is dropped and the next
            // round reads the data and its version again.
            if (conflict)
                continue;
            // The drive keeps the merge; the next sync of this account brings it home.
            checkDraftAccount(uid);
        }
        // Done even when nothing was uploaded, since the snapshot may hold newer entries than this
        // machine.
        writeDraftEntries(uid, merged);
        emit CommunityBoardNotices::instance().draftsChanged(uid);
        co_return visibleDrafts(merged);
    }
}

} // namespace

QString ListingDraftStorage::accountKey()
{
    const QString uid = CurrentUser::instance().uid();
    return uid.isEmpty() ? QStringLiteral("guest") : uid;
}

QCoro::Task<ListingDrafts> ListingDraftStorage::readLocal(QString accountKey)
{
    return draftChainSlot()->run<ListingDrafts>([accountKey] { return readLocalDrafts(accountKey); });
}

QCoro::Task<ListingDrafts> ListingDraftStorage::saveLocal(QString accountKey, ListingDrafts previous,
                                                          ListingDrafts next)
{
    // The arguments are captured by value because the work may have to wait for earlier
    // operations, and references to these parameters could be gone by then.
    return draftChainSlot()->run<ListingDrafts>(
        [accountKey, previous, next] { return saveLocalDrafts(accountKey, previous, next); });
}

QCoro::Task<ListingDrafts> ListingDraftStorage::sync(QString uid, QString email)
{
    return draftChainSlot()->run<ListingDrafts>([uid, email] { return syncDrafts(uid, email); });
}

QByteArray ListingDraftStorage::encode(const ListingDraftEntries& entries)
{
    return draftEntriesJson(entries).serialize();
}

ListingDraftEntries ListingDraftStorage::decode(const JsonValue& value)
{
    if (!value.isObject())
        throw invalidDrafts();
    ListingDraftEntries entries;
    for (const auto& [id, member] : value.members()) {
        const JsonValue* changedAt = member.isObject() ? member.find(QStringLiteral("changedAt")) : nullptr;
        if (!changedAt || !changedAt->isInteger())
            throw invalidDraft();
        ListingDraftEntry entry{changedAt->toInt(), std::nullopt};
        // A missing draft and a null one both mean deleted.
        const JsonValue* draft = member.find(QStringLiteral("draft"));
        if (draft && !draft->isNull()) {
            if (!draftIsTexts(*draft))
                throw invalidDraft();
            // Merging goes by the map's key and sorting by the draft's own id, so the two must
            // agree. The contains check covers an empty key, which would otherwise match a draft
            // that has no id.
            if (draftId(*draft) != id || !draft->contains(QStringLiteral("id")))
                throw FormatError(QStringLiteral("Invalid listing draft ID."),
                                  QStringLiteral("Μη έγκυρο αναγνωριστικό προσχεδίου αγγελίας."));
            entry.draft = *draft;
        }
        putDraftEntry(entries, id, std::move(entry));
    }
    return entries;
}

// Replaces only the queue; drafts already stored in the preferences stay.
void ListingDraftStorage::resetForTesting()
{
    draftChainSlot() = std::make_unique<SerialQueue>();
}

} // namespace pelorin
