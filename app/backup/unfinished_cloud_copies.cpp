/*
 * Keeps a list of snapshot ids per account as one JSON array in the preferences. remember() and
 * forget() read it through ids(), change it in memory and write the whole list back, so an entry
 * that ids() rejects is gone after the next write.
 */
#include "app/backup/unfinished_cloud_copies.h"

#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

#include <algorithm>

namespace pelorin {

namespace {

// Accepts ASCII digits only and at least one of them: "1024" passes, "10/24" and an empty text do
// not.
bool unfinishedCopyIsId(const QString& id)
{
    return !id.isEmpty()
        && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void unfinishedCopiesStore(const QString& uid, const std::vector<QString>& ids)
{
    const auto key = PreferenceKeys::unfinishedCloudCopies(uid);
    // An empty list is stored as no key at all, which ids() reads back as no copies.
    if (ids.empty()) {
        Preferences::instance().remove(key);
        return;
    }
    JsonValue list = JsonValue::array();
    for (const QString& id : ids)
        list.append(id);
    Preferences::instance().set(key, QString::fromUtf8(list.serialize()));
}

} // namespace

std::vector<QString> UnfinishedCloudCopies::ids(const QString& uid)
{
    const std::optional<QString> stored = Preferences::instance().get(PreferenceKeys::unfinishedCloudCopies(uid));
    if (!stored)
        return {};
    // Duplicates are dropped and the first one keeps its place, so the stored order survives.
    std::vector<QString> ids;
    try {
        const JsonValue list = JsonValue::parse(stored->toUtf8());
        // Only ids the copy itself gives: they become part of a document path.
        for (const JsonValue& item : list.items())
            if (item.isString() && unfinishedCopyIsId(item.toString())
                && std::find(ids.begin(), ids.end(), item.toString()) == ids.end())
                ids.push_back(item.toString());
    } catch (const FormatError&) {
        return {};
    }
    return ids;
}

bool UnfinishedCloudCopies::remember(const QString& uid, const QString& snapshotId)
{
    std::vector<QString> kept = ids(uid);
    // An id already listed counts as kept, without another write.
    if (std::find(kept.begin(), kept.end(), snapshotId) != kept.end())
        return true;
    // The id must consist of digits, or ids() will leave it out at the next read.
    kept.push_back(snapshotId);
    try {
        unfinishedCopiesStore(uid, kept);
    } catch (const StateError&) {
        return false;
    }
    return true;
}

void UnfinishedCloudCopies::forget(const QString& uid, const QString& snapshotId)
{
    std::vector<QString> kept = ids(uid);
    // Nothing was erased, so the stored list is already right and no write is needed.
    if (std::erase(kept, snapshotId) == 0)
        return;
    try {
        unfinishedCopiesStore(uid, kept);
    } catch (const StateError&) {
        // Kept a while longer: the next copy finds the id without a leftover and forgets it then.
    }
}

} // namespace pelorin
