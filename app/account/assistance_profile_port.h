#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The signed-in user's profile on the assistance network (crew display name, contact phone),
// which the account's screens show and edit. The assistance network's client lives in the
// safety area, which connects it at start; the answers and failures are that client's own.
// Unconnected, every call fails with a state error.
class AssistanceProfilePort {
public:
    struct Client {
        std::function<QCoro::Task<JsonValue>()> getMyProfile;
        std::function<QCoro::Task<JsonValue>(QString displayName)> saveMyProfile;
        std::function<QCoro::Task<JsonValue>(QString phone, bool showPhoneOnPosts)> saveMyContact;
    };

    static AssistanceProfilePort& instance();

    void connect(Client client) { m_client = std::move(client); }

    QCoro::Task<JsonValue> getMyProfile() const;
    QCoro::Task<JsonValue> saveMyProfile(QString displayName) const;
    QCoro::Task<JsonValue> saveMyContact(QString phone, bool showPhoneOnPosts) const;

private:
    AssistanceProfilePort() = default;
    // Throws when nothing is connected.
    const Client& client() const;

    Client m_client;
};

} // namespace pelorin
