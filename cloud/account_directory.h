#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace pelorin::cloud {

// One account of the authentication service, as Pelorin's functions may see it.
struct AccountRecord {
    QString uid;
    QString email; // empty when the provider gave none
    bool administrator = false; // the administrator claim
    bool disabled = false;
    qint64 createdMs = 0;
    qint64 lastSignInMs = 0; // 0: never
    QString photoUrl; // empty when the user set none
};

// The accounts of the authentication service, read by the functions that show or manage them.
// The functions learn the caller from the verified ID token; this is for the other accounts.
class AccountDirectory {
public:
    virtual ~AccountDirectory() = default;

    virtual std::optional<AccountRecord> findAccount(const QString& uid) = 0;
    // By e-mail, not case sensitive.
    virtual std::optional<AccountRecord> findAccountByEmail(const QString& email) = 0;
    // Accounts in the order they were created, starting after the given uid (from the start
    // without one), at most limit of them.
    virtual std::vector<AccountRecord> listAccounts(const std::optional<QString>& afterUid, int limit) = 0;
};

} // namespace pelorin::cloud
