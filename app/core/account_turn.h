#pragma once

#include <QString>

namespace pelorin {

// Cloud work records the account signed in when it starts and gives up when another one is
// signed in after a wait: taken before the first co_await, asked after each one.
//
//     const AccountTurn turn;
//     auto answer = co_await client.call(...);
//     if (!turn.stillSame())
//         co_return;   // write nothing for the account that left
class AccountTurn {
public:
    AccountTurn();

    // True while the account that started the work is the one signed in now; nobody signed in
    // at the start or now counts as a change.
    bool stillSame() const;
    const QString& uid() const { return m_uid; }

private:
    QString m_uid;
};

} // namespace pelorin
