/*
 * Tests the administrator's account list at two levels. The first tests call readAllAccounts with
 * a scripted page reader and check the date and status texts directly. The later ones sign
 * accounts in at the fixture's server, push the real screen onto the navigator and drive it
 * through widgets found by object name. Those screen tests share the three accounts created in
 * SetUp, and their lookup helpers run deferred deletes first, because a reload or search may
 * replace the cards.
 */
#include "app/account/admin_account_list.h"
#include "app/account/admin_accounts_screen.h"
#include "app/core/errors.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Holds just the two fields that paging needs. isAdmin and access are absent, so a test that
// depends on them inserts them itself.
JsonValue adminUser(const char* uid, const char* email)
{
    JsonValue user = JsonValue::object();
    user.insert(QStringLiteral("uid"), uid);
    user.insert(QStringLiteral("email"), email);
    return user;
}

// The next token is a JsonValue that the caller supplies in full; an empty string marks the last
// page.
JsonValue adminPage(std::vector<JsonValue> users, JsonValue next)
{
    JsonValue page = JsonValue::object();
    page.insert(QStringLiteral("users"), JsonValue(JsonValue::Array(std::move(users))));
    page.insert(QStringLiteral("nextPageToken"), std::move(next));
    return page;
}

// Pages by token; the reader records the tokens asked for.
struct ScriptedPages {
    std::map<QString, JsonValue> pages; // "" is the first page
    // Tokens in the order of the requests. A missing token is recorded as an empty string, so a
    // listing starts with "".
    QStringList asked;

    // The returned lambda keeps a pointer to this object, so the ScriptedPages must outlive the
    // reading. The tests hold it in a local variable until taskResult has returned.
    AccountPageReader reader()
    {
        return [this](std::optional<QString> token) -> QCoro::Task<JsonValue> {
            // Recorded before the lookup, so that asked also shows a token for which the script
            // has no page.
            asked << token.value_or(QString());
            // at() throws for an unknown token, so a request the script does not foresee fails the
            // reading instead of passing as an empty page.
            co_return pages.at(token.value_or(QString()));
        };
    }
};

class AdminAccountListTest : public test::TestEnvironment { };

} // namespace

TEST_F(AdminAccountListTest, PagesAreMergedByUidAndAUidSeenAgainTakesTheLaterDataInItsFirstPlace)
{
    ScriptedPages script;
    script.pages[QString()] = adminPage({adminUser("u1", "one@example.com"), adminUser("u2", "two@example.com")}, "p2");
    script.pages[QStringLiteral("p2")] = adminPage(
        {adminUser("u3", "three@example.com"), adminUser("u1", "first@example.com")}, "p3");
    // The empty next token must end the listing. Asking again with it would fetch the first page
    // once more.
    script.pages[QStringLiteral("p3")] = adminPage({adminUser("u4", "four@example.com")}, "");

    const std::vector<JsonValue> users = test::taskResult(readAllAccounts(script.reader()));
    // Joining uid and address into one text lets a single comparison check the order, the number
    // and the merged data.
    QStringList shown;
    for (const JsonValue& user : users)
        shown << user.value(QStringLiteral("uid")).toString() + QLatin1Char('=')
                + user.value(QStringLiteral("email")).toString();
    EXPECT_EQ(
        shown,
        (QStringList{"u1=first@example.com", "u2=two@example.com", "u3=three@example.com", "u4=four@example.com"}));
    EXPECT_EQ(script.asked, (QStringList{"", "p2", "p3"}));
}

// Page p2 names itself as its successor. If the tokens already read were not remembered, the
// listing would never end; two users and two requests show that it stops before asking for p2
// again.
TEST_F(AdminAccountListTest, AListingThatHandsBackATokenAlreadyReadEnds)
{
    ScriptedPages script;
    script.pages[QString()] = adminPage({adminUser("u1", "one@example.com")}, "p2");
    script.pages[QStringLiteral("p2")] = adminPage({adminUser("u2", "two@example.com")}, "p2");

    EXPECT_EQ(test::taskResult(readAllAccounts(script.reader())).size(), 2u);
    EXPECT_EQ(script.asked, (QStringList{"", "p2"}));
}

TEST_F(AdminAccountListTest, DatesAndStatusLinesReadAsTheAdministratorsExpect)
{
    // The expected texts are local times, so the zone has to be fixed first. It is two hours ahead
    // of UTC in March and three in July: 07:07 becomes 09:07, and 21:30 on 5 July becomes 00:30 on
    // 6 July.
    pinTimeZone();
    // Null, empty text and a number all read as no record, while text that is not a date gets a
    // different wording. The two valid dates show that milliseconds are optional.
    const struct {
        JsonValue value;
        const char* shown;
    } dates[] = {
        {JsonValue(), "Δεν υπάρχει καταγραφή"},
        {JsonValue(""), "Δεν υπάρχει καταγραφή"},
        {JsonValue(42), "Δεν υπάρχει καταγραφή"},
        {JsonValue("last spring"), "Μη διαθέσιμο"},
        {JsonValue("2026-03-05T07:07:00.000Z"), "05/03/2026 09:07"},
        {JsonValue("2026-07-05T21:30:00Z"), "06/07/2026 00:30"},
    };
    for (const auto& date : dates)
        EXPECT_EQ(adminAuthDate(date.value), QString::fromUtf8(date.shown)) << date.value.serialize().toStdString();

    // The records build on one another. As suspended is a copy of admin, its status also proves
    // that a suspension outranks the administrator's role.
    JsonValue ordinary = adminUser("u1", "one@example.com");
    ordinary.insert(QStringLiteral("isAdmin"), false);
    JsonValue admin = ordinary;
    admin.insert(QStringLiteral("isAdmin"), true);
    JsonValue suspended = admin;
    suspended.insert(QStringLiteral("access"), JsonValue(JsonValue::Members{{QStringLiteral("suspended"), true}}));
    // The text "true" must not pass for the JSON value true in either flag, so this record still
    // reads as an ordinary active account.
    JsonValue textFlags = ordinary;
    textFlags.insert(QStringLiteral("isAdmin"), "true");
    textFlags.insert(QStringLiteral("access"), JsonValue(JsonValue::Members{{QStringLiteral("suspended"), "true"}}));
    EXPECT_EQ(adminAccountStatus(ordinary), QString::fromUtf8("Ενεργός λογαριασμός"));
    EXPECT_EQ(adminAccountStatus(admin), QString::fromUtf8("Διαχειριστής"));
    EXPECT_EQ(adminAccountStatus(suspended), QString::fromUtf8("Αναστολή πρόσβασης"));
    EXPECT_EQ(adminAccountStatus(textFlags), QString::fromUtf8("Ενεργός λογαριασμός"));
}

namespace {

// Bob and Carol have signed in before; the administrator is signed in now.
class AdminAccountsScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        // Has to match the last address signed in by SetUp, or the screen would open without the
        // rights to list accounts.
        settings.adminEmails = {QStringLiteral("admin@example.com")};
        return settings;
    }
    void SetUp() override
    {
        // The base class goes first, because the sign-ins below need the environment it prepares.
        ScreenTest::SetUp();
        // Apart in time, so that the listing (oldest first) has this order.
        for (const char* email : {"bob@example.com", "carol@example.com", "admin@example.com"}) {
            // The account signed in last remains the current user, so the administrator must stay
            // at the end of this list.
            signIn(QString::fromLatin1(email));
            time().advance(std::chrono::seconds(1));
        }
        auto& navigator = RootNavigator::instance();
        navigator.resize(700, 900);
        // An empty page at the bottom, so that open() pushes the screen on top of something.
        navigator.setRoot(new QWidget);
        navigator.show();
    }

    // Returns when the first load has ended, whether it brought a list or a refusal. The test for
    // a user without rights relies on the second case.
    AdminAccountsScreen* open()
    {
        auto* screen = new AdminAccountsScreen;
        RootNavigator::instance().push(screen);
        // ASSERT_TRUE returns without a value and cannot be used in a function with a result, so a
        // load that does not end is only recorded here and the test goes on.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        test::runDeferredDeletes();
        return screen;
    }
    static QStringList cardTitles(AdminAccountsScreen* screen)
    {
        // A widget given to deleteLater stays a child of the screen until that event runs. Without
        // this step, cards of an earlier list could still be found.
        test::runDeferredDeletes();
        QStringList titles;
        for (QLabel* title : screen->findChildren<QLabel*>(QStringLiteral("adminUserTitle")))
            titles << title->text();
        return titles;
    }
    // Finds the title label and returns its direct parent, so the title must remain an immediate
    // child of its card. The result is null when no title matches. Look the card up again after an
    // action that reloads the list, since the old widget may be gone.
    static QWidget* card(AdminAccountsScreen* screen, const QString& email)
    {
        test::runDeferredDeletes();
        for (QLabel* title : screen->findChildren<QLabel*>(QStringLiteral("adminUserTitle"))) {
            if (title->text() == email)
                return title->parentWidget();
        }
        return nullptr;
    }
    // Also returns for a text too short to search for, as isSearching is then false. A failed
    // ASSERT_TRUE leaves only this helper, not the test that called it.
    static void search(AdminAccountsScreen* screen, const QString& text)
    {
        screen->findChild<QLineEdit*>(QStringLiteral("adminSearchField"))->setText(text);
        QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("adminSearchButton")), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !screen->isSearching(); }));
    }
    // The label's object name is the tile's name plus "Count", as in adminTotalTileCount. The
    // label is used unchecked, so the name must be that of an existing tile.
    static QString tileCount(AdminAccountsScreen* screen, const char* tile)
    {
        test::runDeferredDeletes();
        return screen->findChild<QLabel*>(QString::fromLatin1(tile) + QStringLiteral("Count"))->text();
    }
};

} // namespace

TEST_F(AdminAccountsScreenTest, SearchesFromThreeCharactersAndSuspendingReloadsAndRepeatsTheSearch)
{
    AdminAccountsScreen* screen = open();
    EXPECT_EQ(cardTitles(screen), (QStringList{"bob@example.com", "carol@example.com", "admin@example.com"}));
    EXPECT_EQ(tileCount(screen, "adminTotalTile"), QStringLiteral("3"));
    EXPECT_EQ(tileCount(screen, "adminSuspendedTile"), QStringLiteral("0"));
    // An administrator cannot be suspended.
    EXPECT_FALSE(card(screen, QStringLiteral("admin@example.com"))
                     ->findChild<QPushButton*>(QStringLiteral("adminSuspendButton"))
                     ->isEnabled());

    // Taken once the screen has loaded, so that the comparison below sees only requests caused by
    // the search.
    const int requestsBefore = int(server().requestLog().size());
    // Spaces around the text do not count: these four characters leave two, one fewer than a
    // search needs.
    search(screen, QStringLiteral(" ca "));
    EXPECT_EQ(int(server().requestLog().size()), requestsBefore) << "two characters ask nothing";
    // A text that is too short empties the list instead of leaving the full one on display.
    EXPECT_TRUE(cardTitles(screen).isEmpty());

    search(screen, QStringLiteral("carol@example.com"));
    ASSERT_EQ(cardTitles(screen), QStringList{"carol@example.com"});
    QWidget* carol = card(screen, QStringLiteral("carol@example.com"));
    EXPECT_EQ(carol->findChild<QLabel*>(QStringLiteral("adminUserStatus"))->text(),
              QString::fromUtf8("Ενεργός λογαριασμός"));

    // The answer must be queued before the click, because the click is what brings up the
    // confirmation.
    Dialogs::answerNextConfirmForTesting(true);
    QTest::mouseClick(carol->findChild<QPushButton*>(QStringLiteral("adminSuspendButton")), Qt::LeftButton);
    // The card is looked up again on every pass. The reload may replace it, so the carol pointer
    // is no longer used, and there may be a moment with no card at all, hence the null check.
    ASSERT_TRUE(test::waitUntil([&] {
        QWidget* shown = card(screen, QStringLiteral("carol@example.com"));
        return shown
            && shown->findChild<QLabel*>(QStringLiteral("adminUserStatus"))->text()
            == QString::fromUtf8("Αναστολή πρόσβασης");
    }));
    EXPECT_EQ(Dialogs::requestsForTesting().last().message,
              QString::fromUtf8("Λογαριασμός: carol@example.com\nΕνέργεια: suspend"));
    // This was 0 when the screen opened, so the figures were refreshed together with the card.
    EXPECT_EQ(tileCount(screen, "adminSuspendedTile"), QStringLiteral("1"));
    // The same button now offers the opposite action; its object name is unchanged and only the
    // text differs.
    EXPECT_EQ(card(screen, QStringLiteral("carol@example.com"))
                  ->findChild<QPushButton*>(QStringLiteral("adminSuspendButton"))
                  ->text(),
              QString::fromUtf8("Επανενεργοποίηση"));

    // Clearing the field shows the whole list again.
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("adminClearButton")), Qt::LeftButton);
    EXPECT_EQ(cardTitles(screen).size(), 3);
}

TEST_F(AdminAccountsScreenTest, WhoIsNoAdministratorSeesTheFunctionsRefusal)
{
    // Replaces the administrator whom SetUp left signed in, so the screen has to be opened
    // afterwards.
    signIn(QStringLiteral("bob@example.com"));
    AdminAccountsScreen* screen = open();
    auto* error = screen->findChild<QLabel*>(QStringLiteral("adminLoadError"));
    // isVisibleTo asks whether the label would show within the screen, so the check does not
    // depend on the window being exposed.
    EXPECT_TRUE(error->isVisibleTo(screen));
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_TRUE(cardTitles(screen).isEmpty());
    // A refusal must not look like an empty listing, so this note stays hidden although there are
    // no cards.
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("adminNoUsers"))->isVisibleTo(screen));
}
