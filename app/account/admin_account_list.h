#pragma once

#include "app/core/json_value.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One page of the account listing: {"users": [...], "nextPageToken": text or absent/null}.
using AccountPageReader = std::function<QCoro::Task<JsonValue>(std::optional<QString> pageToken)>;

// Every account over all pages, by uid: a uid met again keeps its first place and takes the
// later data. The listing ends at a missing or empty token, and also when a token comes back
// that was already read, so a server that loops cannot keep the screen reading forever.
QCoro::Task<std::vector<JsonValue>> readAllAccounts(AccountPageReader readPage);

// An account's access record says suspended (exactly true).
bool isSuspendedAccount(const JsonValue& user);
// The account is an administrator (isAdmin exactly true).
bool isAdministratorAccount(const JsonValue& user);

// The administrators' texts are Greek whatever the language.
// A sign-in or registration time: "dd/MM/yyyy HH:mm" in local time; no record for a missing or
// empty value, not available for a text that is no ISO-8601 time.
QString adminAuthDate(const JsonValue& value);
// Suspended, administrator or an ordinary active account.
QString adminAccountStatus(const JsonValue& user);

} // namespace pelorin
