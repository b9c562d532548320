/*
 * Drives the reception switches against the cloud fixture and checks what a change leaves in the
 * switch, in the server's tables and in the local preference that names the position-sharing
 * vessel. A test opens the card with open(), which waits for the first reads, then uses
 * switchTo(), which waits for the change and the read after it. Dialog answers and server faults
 * apply to the next dialog or request, so they must be set before the click that uses them.
 */
#include "app/account/current_user.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/marivo_reception_card.h"
#include "app/safety/marivo_alerts.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/safety/fake_geolocation.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Ann with three crew workspaces, a location service the test sets, and the reception card on
// a page of the navigator.
class MarivoReceptionCardTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        geolocation.install(channels());
        signIn(QStringLiteral("ann@example.com"));
        // Read after the sign-in, because the table rows and the preference key checked below
        // belong to this user.
        uid = CurrentUser::instance().uid();
        // Apart in time, so that the crew function's order (oldest first) is this one.
        for (const char* name : {"Aura", "Boreas", "Calypso"}) {
            boats << createBoat(QString::fromLatin1(name));
            time().advance(std::chrono::seconds(1));
        }
        RootNavigator::instance().resize(600, 800);
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    // The screens close before the alert state is reset and the base fixture goes. The reset is
    // needed because that state is reached through static calls and would carry over into the next
    // test.
    void TearDown() override
    {
        closeScreens();
        MarivoAlerts::resetForTesting();
        ScreenTest::TearDown();
    }

    // Builds the request id from the name, so Aura sends "local-Aura" and different names give
    // different requests. Returns the id the server gave, which the switches carry in their object
    // names.
    QString createBoat(const QString& name)
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), QStringLiteral("local-") + name);
        arguments.insert(QStringLiteral("name"), name);
        return test::taskResult(CrewAccessService::instance().call(QStringLiteral("createBoat"), arguments))
            .value(QStringLiteral("id"))
            .toString();
    }
    MarivoReceptionCard* open(const QString& language = QStringLiteral("en"))
    {
        auto* page = new QWidget;
        auto* card = new MarivoReceptionCard(language, page);
        RootNavigator::instance().push(page);
        // This is an EXPECT because a fatal assertion works only in a function that returns void,
        // and open() returns the card.
        EXPECT_TRUE(test::waitUntil([&] { return card->workspacesLoaded() && card->preferencesSettled(); }));
        // Widgets already marked for deletion must go first, or a later search of the card's
        // children could still find them.
        test::runDeferredDeletes();
        return card;
    }
    // Searches afresh on each call instead of keeping a pointer, and runs pending deletes first so
    // that a switch about to go is not returned. The result is null if the vessel has no switch.
    static Switch* toggleOf(MarivoReceptionCard* card, const QString& boatId)
    {
        test::runDeferredDeletes();
        return card->findChild<Switch*>(QStringLiteral("marivoReception_") + boatId);
    }
    // Switches a vessel as the user would and waits until the change and its re-read ended.
    static void switchTo(MarivoReceptionCard* card, const QString& boatId, bool on)
    {
        Switch* toggle = toggleOf(card, boatId);
        ASSERT_TRUE(toggle);
        // A click inverts the switch, so one that already has the wanted state must not be
        // clicked.
        if (toggle->isChecked() != on)
            toggle->click();
        ASSERT_TRUE(test::waitUntil([&] { return !card->isChanging() && card->preferencesSettled(); }));
    }
    // Reads the server's table directly, so the answer does not depend on what the card shows. A
    // vessel without a row counts as not opted in.
    bool optedIn(const QString& boatId)
    {
        return server().service().store().withDatabase([&](Database& db) {
            return db.scalar(
                         QStringLiteral("SELECT enabled FROM marivo_alert_preferences WHERE boat_id = ? AND uid = ?"),
                         {boatId, uid})
                       .toInt()
                != 0;
        });
    }
    // Selects a constant, so a row counts whatever position it holds, and a null result means
    // there is no row.
    bool hasPosition(const QString& boatId)
    {
        return server().service().store().withDatabase([&](Database& db) {
            return !db.scalar(QStringLiteral("SELECT 1 FROM marivo_positions WHERE boat_id = ? AND uid = ?"),
                              {boatId, uid})
                        .isNull();
        });
    }
    // Empty when no vessel is stored, which lets the tests use the result as a condition as well
    // as compare it with an id.
    std::optional<QString> sharedBoat() const
    {
        return Preferences::instance().get(PreferenceKeys::marivoPositionBoat(uid));
    }
    // Stamps the fix with the test clock's present time. The server does not store a fix that is
    // too old, so a test that expects a position calls this before switching on.
    void freshFix() { geolocation.timestampMs = double(time().nowUtc().toMSecsSinceEpoch()); }

    test::FakeGeolocation geolocation;
    QString uid;
    QStringList boats;
};

} // namespace

TEST_F(MarivoReceptionCardTest, OneSwitchPerWorkspaceInTheCrewOrderAndAFailedReadIsRetriedByATap)
{
    // The fault hits one marivoChat request, set before the card opens so that it falls on a
    // preference read. Which vessel that read belongs to is not fixed, so the loop below finds it
    // by its subtitle.
    server().service().faults().failNext({server().functionsHost().toStdString(), "/marivoChat"}, 503);
    MarivoReceptionCard* card = open();
    QStringList order;
    QStringList failed;
    for (Switch* toggle : card->findChildren<Switch*>()) {
        // The rest of the object name after the prefix is the vessel's id.
        const QString id = toggle->objectName().mid(QStringLiteral("marivoReception_").size());
        order << id;
        const auto* subtitle = toggle->parentWidget()->findChild<QLabel*>(QStringLiteral("marivoReceptionSubtitle"));
        if (subtitle->text().endsWith(QStringLiteral(" · Status unavailable. Tap to retry.")))
            failed << id;
        EXPECT_FALSE(toggle->isChecked());
        // The switch whose read failed must stay enabled too, since tapping it is the way to
        // retry.
        EXPECT_TRUE(toggle->isEnabled());
    }
    EXPECT_EQ(order, boats);
    ASSERT_EQ(failed.size(), 1);

    // Tapping the failed one reads again and saves nothing.
    toggleOf(card, failed[0])->click();
    // Waits for the read alone and not through switchTo(), because this tap is not meant to change
    // the switch.
    ASSERT_TRUE(test::waitUntil([&] { return card->preferencesSettled(); }));
    const auto* subtitle
        = toggleOf(card, failed[0])->parentWidget()->findChild<QLabel*>(QStringLiteral("marivoReceptionSubtitle"));
    const QStringList names{QStringLiteral("Aura"), QStringLiteral("Boreas"), QStringLiteral("Calypso")};
    // The subtitle is back to the bare name: if the second vessel failed, its index is 1 and the
    // text must be "Boreas".
    EXPECT_EQ(subtitle->text(), names.at(boats.indexOf(failed[0])));
    EXPECT_FALSE(optedIn(failed[0]));
    // An attempt to enable would have asked first, so no dialog shows that the tap was taken as a
    // retry.
    EXPECT_EQ(Dialogs::requestsForTesting().size(), 0);
}

TEST_F(MarivoReceptionCardTest, ACancelledDialogWritesNothingAndEnablingASecondVesselClearsTheFirstsPosition)
{
    freshFix();
    MarivoReceptionCard* card = open();
    // An empty answer stands for a dialog closed without a choice, while 1 below is the index of
    // the Enable button.
    Dialogs::answerNextChoiceForTesting(std::nullopt);
    switchTo(card, boats[0], true);
    EXPECT_FALSE(toggleOf(card, boats[0])->isChecked());
    EXPECT_FALSE(optedIn(boats[0]));
    EXPECT_FALSE(sharedBoat());

    Dialogs::answerNextChoiceForTesting(1); // Cancel, Enable
    switchTo(card, boats[0], true);
    EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()), QStringLiteral("Reception enabled in the inbox."));
    EXPECT_TRUE(toggleOf(card, boats[0])->isChecked());
    EXPECT_TRUE(optedIn(boats[0]));
    EXPECT_TRUE(hasPosition(boats[0]));
    EXPECT_EQ(sharedBoat(), boats[0]);

    Dialogs::answerNextChoiceForTesting(1);
    switchTo(card, boats[1], true);
    // The preference holds one vessel, so enabling the second replaces the first there, whereas
    // the opt-ins are separate rows and stay side by side.
    EXPECT_EQ(sharedBoat(), boats[1]);
    EXPECT_TRUE(hasPosition(boats[1]));
    EXPECT_TRUE(optedIn(boats[0])) << "the first vessel stays opted in";
    EXPECT_FALSE(hasPosition(boats[0])) << "nobody refreshes its position any more";

    // Switching the second off needs no dialog and removes its opt-in and position.
    const int asked = int(Dialogs::requestsForTesting().size());
    switchTo(card, boats[1], false);
    EXPECT_EQ(int(Dialogs::requestsForTesting().size()), asked);
    EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()), QStringLiteral("Reception disabled."));
    EXPECT_FALSE(optedIn(boats[1]));
    EXPECT_FALSE(hasPosition(boats[1]));
    // The preference is emptied and does not fall back to the first vessel, although that one was
    // left opted in.
    EXPECT_FALSE(sharedBoat());
    EXPECT_FALSE(toggleOf(card, boats[1])->isChecked());
}

TEST_F(MarivoReceptionCardTest, AFailedSwitchOnStoresNothingAndTheMessageGivesTheDevicesOwnReason)
{
    // The message is a fixed sentence followed by the reason the device or the position check
    // gave. The last case has no such reason and shows the sentence alone.
    const struct {
        const char* what;
        const char* language;
        bool locationOn;
        // No value means the receiver delivers a fix.
        std::optional<engine::ChannelFailure> fixFailure;
        bool freshFix;
        bool networkFails;
        const char* shown;
    } cases[] = {
        {"location off", "en", false, std::nullopt, true, false,
         "Could not save the Marivo setting. Location is disabled."},
        {"location off, Greek", "el", false, std::nullopt, true, false,
         "Δεν αποθηκεύτηκε η ρύθμιση Marivo. Το GPS είναι απενεργοποιημένο."},
        {"receiver does not open", "en", true,
         engine::ChannelFailure{QStringLiteral("position-unavailable"),
                                QStringLiteral("Cannot open the GPS receiver on /dev/ttyUSB0: there is no such port.")},
         true, false,
         "Could not save the Marivo setting. Cannot open the GPS receiver on /dev/ttyUSB0: there is no such port."},
        {"no fix in time", "en", true,
         engine::ChannelFailure{QStringLiteral("timeout"), QStringLiteral("No position was received in time.")}, true,
         false, "Could not save the Marivo setting. No position was received in time."},
        {"a fix the network does not store", "en", true, std::nullopt, false, false,
         "Could not save the Marivo setting. The vessel position changed. Get a fresh GPS fix."},
        {"the network fails", "en", true, std::nullopt, true, true, "Could not save the Marivo setting."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        geolocation.enabled = c.locationOn;
        geolocation.fixFailure = c.fixFailure;
        // Zero is the start of the epoch, far behind the test clock, so that fix is refused as
        // stale.
        geolocation.timestampMs = c.freshFix ? double(time().nowUtc().toMSecsSinceEpoch()) : 0;
        MarivoReceptionCard* card = open(QString::fromLatin1(c.language));
        // Set after open(), so that the failure falls on a request of the switch-on and not on the
        // card's first reads. That case queues no dialog answer, since the change ends with the
        // message without one.
        if (c.networkFails)
            server().service().faults().failNext({server().functionsHost().toStdString(), "/marivoChat"}, 500);
        else
            Dialogs::answerNextChoiceForTesting(1);
        // The cases can share one vessel because a failed switch-on must leave no opt-in, position
        // or preference behind, as the checks below confirm.
        switchTo(card, boats[2], true);
        EXPECT_EQ(TransientBar::visibleText(&RootNavigator::instance()), QString::fromUtf8(c.shown));
        EXPECT_FALSE(toggleOf(card, boats[2])->isChecked());
        EXPECT_TRUE(toggleOf(card, boats[2])->isEnabled());
        EXPECT_FALSE(optedIn(boats[2]));
        EXPECT_FALSE(hasPosition(boats[2]));
        EXPECT_FALSE(sharedBoat());
        // Removes this case's page before the next case opens its own card in its own language.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}
