/*
 * Takes a table of cases through one loop: set the sign-in state, make a guard on a fresh widget,
 * apply one change, then compare ok() and screenAlive() with the row. The sign-in state sits in
 * the shared CurrentUser instance and survives from row to row, so each row sets it anew. The
 * change has to come after the guard is made, since the guard judges later state against that
 * moment.
 */
#include "app/ui/screen_guard.h"
#include "tests/app/ui/ui_test_support.h"

#include <QWidget>

using namespace pelorin;

namespace {

class ScreenGuardTest : public test::UiTest { };

enum class Change { None, DeleteScreen, SwitchAccount, SignOut, SignOutAndBack };

} // namespace

TEST_F(ScreenGuardTest, GoesOnOnlyWhileTheScreenLivesAndTheSameAccountIsSignedIn)
{
    const struct {
        const char* name;
        bool signedInAtStart;
        // Same ties the guard to the account signed in when it is made; with Any only the screen
        // counts, so ok() holds even with nobody signed in.
        ScreenGuard::Account account;
        Change change;
        bool ok;
    } cases[] = {
        {"untouched", true, ScreenGuard::Account::Same, Change::None, true},
        {"screen deleted", true, ScreenGuard::Account::Any, Change::DeleteScreen, false},
        {"screen deleted, same account", true, ScreenGuard::Account::Same, Change::DeleteScreen, false},
        {"other account", true, ScreenGuard::Account::Same, Change::SwitchAccount, false},
        {"other account, any", true, ScreenGuard::Account::Any, Change::SwitchAccount, true},
        {"signed out", true, ScreenGuard::Account::Same, Change::SignOut, false},
        {"same account again", true, ScreenGuard::Account::Same, Change::SignOutAndBack, true},
        {"nobody at the start", false, ScreenGuard::Account::Same, Change::None, false},
        {"nobody, any", false, ScreenGuard::Account::Any, Change::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& user = CurrentUser::instance();
        if (c.signedInAtStart)
            user.setSignedIn(QStringLiteral("uid-anna"), QStringLiteral("anna@example.com"));
        else
            user.setSignedOut();
        auto screen = std::make_unique<QWidget>();
        ScreenGuard guard(screen.get(), c.account);
        switch (c.change) {
        case Change::None:
            break;
        case Change::DeleteScreen:
            screen.reset();
            break;
        case Change::SwitchAccount:
            user.setSignedIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
            break;
        case Change::SignOut:
            user.setSignedOut();
            break;
        // Coming back as uid-anna counts as the same account: the sign-out in between does not
        // spoil the guard for good.
        case Change::SignOutAndBack:
            user.setSignedOut();
            user.setSignedIn(QStringLiteral("uid-anna"), QStringLiteral("anna@example.com"));
            break;
        }
        EXPECT_EQ(guard.ok(), c.ok);
        // The account plays no part here: after a sign-out screenAlive() stays true while ok() is
        // false for Same.
        EXPECT_EQ(guard.screenAlive(), c.change != Change::DeleteScreen);
    }
}
