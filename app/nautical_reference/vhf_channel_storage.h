#pragma once

#include "app/core/json_value.h"
#include "app/nautical_reference/vhf_channel.h"

#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// Where the personal VHF channels and their outbox live in the preferences: one list and one
// outbox per account (PreferenceKeys::vhfChannels / vhfOutbox of the uid), so one
// account's changes never go out under another's token. While nobody is signed in the plain
// keys hold them, until the next account that opens the guide takes them over.
class VhfChannelStorage {
public:
    // An empty uid: the signed-out keys.
    explicit VhfChannelStorage(QString uid);

    const QString& uid() const { return m_uid; }

    // The stored list; nothing when it is missing or is no JSON array of objects.
    std::optional<std::vector<VhfChannel>> channels() const;
    void saveChannels(const std::vector<VhfChannel>& channels) const;
    // The operations waiting for the function, oldest first; a missing or unreadable outbox is empty.
    JsonValue outbox() const;
    void saveOutbox(const JsonValue& operations) const;
    void append(const JsonValue& operation) const;

    // Moves what was changed while signed out into this account: the operations go after its
    // own, the channels it does not hold after its list; the signed-out keys are then removed.
    void adoptSignedOutChanges() const;

    // The signed-in account's stored list as JSON (the empty array when missing), as the
    // account backup carries it.
    static JsonValue backupValue();
    // Writes a backup's list back as the signed-in account's.
    static void restoreBackupValue(const JsonValue& channels);

private:
    QString m_uid;
};

} // namespace pelorin
