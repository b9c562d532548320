/*
 * Keeps a list of channels and an outbox of pending operations as JSON text in the preferences,
 * under keys chosen by uid. Reading goes through one helper that turns missing or malformed text
 * into nothing, and writing replaces the whole value. Changes made under the empty uid can be
 * merged into an account once it is known.
 */
#include "app/nautical_reference/vhf_channel_storage.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

#include <algorithm>

namespace pelorin {

namespace {

// Text that does not parse and JSON that is no array, such as {}, end the same way as a missing
// key: nothing is returned.
std::optional<JsonValue> vhfStoredArray(const PreferenceKey<std::optional<QString>>& key)
{
    const std::optional<QString> text = Preferences::instance().get(key);
    if (!text)
        return std::nullopt;
    try {
        JsonValue value = JsonValue::parse(text->toUtf8());
        if (value.isArray())
            return value;
    } catch (const FormatError&) {
    }
    return std::nullopt;
}

} // namespace

VhfChannelStorage::VhfChannelStorage(QString uid) : m_uid(std::move(uid))
{
}

std::optional<std::vector<VhfChannel>> VhfChannelStorage::channels() const
{
    const std::optional<JsonValue> stored = vhfStoredArray(PreferenceKeys::vhfChannels(m_uid));
    if (!stored)
        return std::nullopt;
    std::vector<VhfChannel> channels;
    for (const JsonValue& item : stored->items()) {
        // One item that is no object rejects the whole list, so a caller never gets part of it.
        if (!item.isObject())
            return std::nullopt;
        channels.push_back(VhfChannel::fromJson(item));
    }
    return channels;
}

// An empty list is written as an empty array, which channels() later returns as an empty list and
// not as nothing.
void VhfChannelStorage::saveChannels(const std::vector<VhfChannel>& channels) const
{
    JsonValue list = JsonValue::array();
    for (const VhfChannel& channel : channels)
        list.append(channel.toJson());
    Preferences::instance().set(PreferenceKeys::vhfChannels(m_uid), QString::fromUtf8(list.serialize()));
}

JsonValue VhfChannelStorage::outbox() const
{
    return vhfStoredArray(PreferenceKeys::vhfOutbox(m_uid)).value_or(JsonValue::array());
}

void VhfChannelStorage::saveOutbox(const JsonValue& operations) const
{
    Preferences::instance().set(PreferenceKeys::vhfOutbox(m_uid), QString::fromUtf8(operations.serialize()));
}

void VhfChannelStorage::append(const JsonValue& operation) const
{
    JsonValue operations = outbox();
    operations.append(operation);
    saveOutbox(operations);
}

void VhfChannelStorage::adoptSignedOutChanges() const
{
    // With an empty uid the source and the target would be the same keys: the operations would be
    // doubled and then removed.
    if (m_uid.isEmpty())
        return;
    const VhfChannelStorage signedOut{QString()};
    const JsonValue waiting = signedOut.outbox();
    if (waiting.size() > 0) {
        // Own operations [A, B] and waiting [C] become [A, B, C], which keeps each outbox in its
        // order.
        JsonValue operations = outbox();
        for (const JsonValue& operation : waiting.items())
            operations.append(operation);
        saveOutbox(operations);
    }
    if (const std::optional<std::vector<VhfChannel>> added = signedOut.channels(); added && !added->empty()) {
        std::vector<VhfChannel> list = channels().value_or(std::vector<VhfChannel>());
        for (const VhfChannel& channel : *added) {
            // On an equal id the account's own channel wins: held 1, 2 and added 2, 3 give 1, 2,
            // 3.
            if (std::none_of(list.begin(), list.end(), [&](const VhfChannel& held) { return held.id == channel.id; }))
                list.push_back(channel);
        }
        saveChannels(list);
    }
    // The removal comes last, after the account's keys are written, so a second call does not
    // append the same operations again.
    Preferences::instance().remove(PreferenceKeys::vhfChannels(QString()));
    Preferences::instance().remove(PreferenceKeys::vhfOutbox(QString()));
}

JsonValue VhfChannelStorage::backupValue()
{
    const std::optional<QString> text = Preferences::instance().get(
        PreferenceKeys::vhfChannels(CurrentUser::instance().uid()));
    return text ? JsonValue::parse(text->toUtf8()) : JsonValue::array();
}

// A value that is no array is ignored and the stored list stays. The outbox is not touched.
void VhfChannelStorage::restoreBackupValue(const JsonValue& channels)
{
    if (channels.isArray())
        Preferences::instance().set(PreferenceKeys::vhfChannels(CurrentUser::instance().uid()),
                                    QString::fromUtf8(channels.serialize()));
}

} // namespace pelorin
