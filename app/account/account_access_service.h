#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QVariantMap>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The signed-in account's own access record.
struct AccountAccess {
    bool suspended = false;
    bool isAdmin = false;

    // Each flag is true exactly when its member is the JSON value true.
    static AccountAccess fromMap(const JsonValue& answer);
};

// The client of the account-access cloud functions. Whether the caller may use the
// administration calls is decided by the functions; their errors pass through unchanged.
class AccountAccessService {
public:
    static AccountAccessService& instance();

    // StateError "Sign in first." when nobody is signed in; FormatError when the answer is
    // not an object.
    QCoro::Task<AccountAccess> getAccess();
    // The found account (an object) or none; the query is sent trimmed.
    QCoro::Task<std::optional<JsonValue>> findAccount(QString query);
    // {"users": [...], "nextPageToken": text or absent/null on the last page}.
    QCoro::Task<JsonValue> listAccounts(std::optional<QString> pageToken = std::nullopt);
    // action: "suspend" or "unsuspend".
    QCoro::Task<> updateAccount(QString action, QString uid);

private:
    AccountAccessService() = default;
};

} // namespace pelorin
