#pragma once

#include <QString>

namespace pelorin {

// The uid of the account signed in now, empty when nobody is: what the shared widgets need of
// the sign-in (a screen's guard, the bell), kept below them. Only the account's CurrentUser sets
// it, so the two never disagree.
class SignedInAccount {
public:
    static SignedInAccount& instance();

    QString uid() const { return m_uid; }
    void set(const QString& uid) { m_uid = uid; }

private:
    SignedInAccount() = default;
    QString m_uid;
};

} // namespace pelorin
