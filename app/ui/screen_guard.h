#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/core/account_turn.h"

namespace pelorin {

// The lifetime check after every co_await in a screen coroutine. Made at the start of the
// coroutine; ok() says whether it may go on: the screen still exists and, when asked for, the
// account that was signed in at the start still is.
//
//     ScreenGuard guard(this, ScreenGuard::Account::Same);
//     auto rows = co_await service.load();
//     if (!guard.ok())
//         co_return;
class ScreenGuard {
public:
    enum class Account {
        Any, // only the screen's life matters
        Same, // also the account signed in now (none counts as a mismatch)
    };

    explicit ScreenGuard(QObject* screen, Account account = Account::Any);

    bool ok() const;
    bool screenAlive() const { return !m_screen.isNull(); }

private:
    QPointer<QObject> m_screen;
    bool m_sameAccount;
    AccountTurn m_turn;
};

} // namespace pelorin
