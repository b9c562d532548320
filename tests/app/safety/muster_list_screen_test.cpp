/*
 * Drives the muster list screen as a user would, through its named widgets, and compares the
 * labels shown with what lands in the preferences and the server's request log. The fixture builds
 * an in-memory boat database, wraps it in a service and places that service on a host widget,
 * under which the screen is opened. Work on the screen finishes asynchronously, so the tests wait
 * for a condition before they look or click. The tests cover use without an account, roster
 * download and assignment, both languages and themes, and a theme change while the screen is open.
 */
#include "app/account/current_user.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/core/preferences.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/safety/muster_list_screen.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "app/ui/app_theme.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The muster list of a boat kept in a projection of its own, with the crew function on the
// loopback server.
class MusterListScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The base fixture comes first, then the database, the service built on it, and last the
    // navigator that screens are pushed on.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // PELORIN_BIN_DIR must be set for the run: an unset variable reads as empty text, which
        // would leave the absolute path /data/assets as the root.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        projection = std::make_unique<Database>(Database::openInMemory());
        Schema::createDatabase(*projection);
        // The new row's id is kept because the preference keys checked below contain it, while
        // "boat-a" is the uuid that the server workspace is created with.
        boatId = projection->insert(QStringLiteral("boats"),
                                    Row{{"uuid", "boat-a"},
                                        {"name", "Thalassa"},
                                        {"vessel_type", "Catamaran"},
                                        {"created_at", "2025-03-14T09:26:53.589"},
                                        {"updated_at", "2025-03-14T09:26:53.589"}});
        service = test::projectionService(*projection);
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
    }
    // Teardown runs against the order of setup. The screens' scope was given a bare pointer to the
    // service, and the service was built on the projection, so the screens close first, then the
    // service goes, then the database.
    void TearDown() override
    {
        closeScreens();
        service.reset();
        projection.reset();
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Puts a new screen on the navigator and remembers it in the screen field, which text() and
    // button() search. A test that opens several screens therefore talks to the latest one.
    MusterListScreen* open()
    {
        auto* host = new QWidget;
        // The scope is placed on the host before the screen is built under it, so it is already
        // there when the screen's constructor runs.
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(R"({"owner":true})"), service.get()));
        screen = new MusterListScreen(boatId, QStringLiteral("Thalassa"), host);
        RootNavigator::instance().push(host);
        return screen;
    }
    QString text(const char* name, const char* inside = nullptr) const
    {
        // A widget passed to deleteLater stays a child of its parent until the deletion runs, so
        // without this findChild could return a label that has already been replaced.
        test::runDeferredDeletes();
        QWidget* scope = inside ? screen->findChild<QWidget*>(QString::fromLatin1(inside)) : screen;
        const auto* label = scope ? scope->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Gives null when there is no such button, which is why the waits after an opening test the
    // pointer before asking whether it is enabled.
    QPushButton* button(const char* name) const
    {
        test::runDeferredDeletes();
        return screen->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Counts log entries that contain the function's path. The space after the name keeps out a
    // longer path that merely starts the same way.
    int crewCalls() const { return int(server().requestLog().filter(QStringLiteral("/crewAccess ")).size()); }
    // An owner's workspace for the boat with a captain and a crew member who has left.
    void workspaceWithCrew()
    {
        signIn(QStringLiteral("owner@example.com"));
        JsonValue create = JsonValue::object();
        create.insert(QStringLiteral("requestId"), "boat-a");
        create.insert(QStringLiteral("name"), "Thalassa");
        // The id the function answers with is the workspace id, which the crew row below must
        // carry to belong to this boat.
        const QString id = test::taskResult(CrewAccessService::instance().call(QStringLiteral("createBoat"), create))
                               .value(QStringLiteral("id"))
                               .toString();
        // The captain is written straight into the server's store, without an invitation. The row
        // has a title but no personal name, which is why the assignment dialog later offers "Crew
        // member · skipper".
        server().service().store().withDatabase([&](Database& db) {
            db.execute(
                QStringLiteral("INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title, created_ms)"
                               " VALUES (?, 'captain-uid', 'captain', '{}', 'skipper', 1)"),
                {id});
        });
    }

    // Declared before the service built on it: members are destroyed in reverse order, so the
    // database outlives the service even without TearDown.
    std::unique_ptr<Database> projection;
    std::unique_ptr<AccountDatabase> service;
    qint64 boatId = 0;
    // A plain pointer set by open(); it must not be used once that screen has been closed.
    MusterListScreen* screen = nullptr;
};

} // namespace

TEST_F(MusterListScreenTest, AFirstOpeningWithNobodySignedInKeepsThePlanUnderLocal)
{
    open();
    // The refresh button becoming enabled is the sign that the opening has settled; the labels are
    // compared only after that.
    ASSERT_TRUE(
        test::waitUntil([&] { return button("musterRefreshCrew") && button("musterRefreshCrew")->isEnabled(); }));
    EXPECT_EQ(text("musterSavedAt"), QStringLiteral("No plan saved on this device."));
    EXPECT_EQ(text("musterCrewSync"), QStringLiteral("No crew roster synced on this device."));
    // The boat's row says Catamaran, yet a dash is expected: the type shown here comes with the
    // crew roster, and none has been synced.
    EXPECT_EQ(text("musterVessel"), QStringLiteral("Vessel type: — • Active crew: 0"));
    for (const char* card : {"musterCard_fire", "musterCard_abandon", "musterCard_mob", "musterCard_medical"}) {
        EXPECT_EQ(text("musterCardDuty", card), QStringLiteral("No duties assigned.")) << card;
        EXPECT_EQ(text("musterAssignedCount", card), QStringLiteral("Assigned crew: 0 / 0")) << card;
    }
    // Nobody to assign: the bar says so.
    button("musterAddAssignee")->click();
    EXPECT_TRUE(test::waitUntil([&] {
        return TransientBar::visibleText(screen) == QStringLiteral("No more registered crew members are available.");
    }));

    // The clock is moved to a time with a fraction, so the saved stamp below must show 5 ms as
    // .005 and cannot be mistaken for the time of the opening.
    time().setNow(QDateTime(QDate(2026, 12, 16), QTime(12, 30, 1, 5)));
    test::runDeferredDeletes();
    screen->findChild<QWidget*>(QStringLiteral("musterCard_mob"))
        ->findChild<QToolButton*>(QStringLiteral("musterEditDuty"))
        ->click();
    ModalOverlay* overlay = nullptr;
    // The condition also stores the overlay it finds. Since the assertion ends the test on a
    // timeout, the lines after it can use the pointer.
    ASSERT_TRUE(test::waitUntil([&] { return (overlay = ModalOverlay::topmost(screen)) != nullptr; }));
    overlay->findChild<QPlainTextEdit*>(QStringLiteral("musterDutyText"))
        ->setPlainText(QStringLiteral("Lookout: Anna"));
    overlay->findChild<QPushButton*>(QStringLiteral("musterDutySaveButton"))->click();
    ASSERT_TRUE(
        test::waitUntil([&] { return text("musterCardDuty", "musterCard_mob") == QStringLiteral("Lookout: Anna"); }));
    EXPECT_EQ(text("musterSavedAt"), QStringLiteral("Last local save: 2026-12-16T12:30:01.005"));
    // With nobody signed in, the user part of the key is the word "local", followed by the boat's
    // row id and the kind.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("muster_v1_local_%1_mob").arg(boatId)),
              QStringLiteral("Lookout: Anna"));
}

TEST_F(MusterListScreenTest, TheRosterIsDownloadedOnceAtATimeWithoutTheOwner)
{
    workspaceWithCrew();
    open();
    ASSERT_TRUE(test::waitUntil(
        [&] { return text("musterVessel") == QStringLiteral("Vessel type: Catamaran • Active crew: 1"); }));
    // Only the start is compared, up to the whole second, so the fraction of the stamp is left
    // open.
    EXPECT_TRUE(text("musterCrewSync").startsWith(QStringLiteral("Last crew sync: 2026-12-16T12:00:00")));
    // Signed in, the same kind of key carries the user's uid where the other test has "local".
    const std::optional<QString> cache = Preferences::instance().getString(
        QStringLiteral("muster_v1_%1_%2_crew_cache").arg(CurrentUser::instance().uid()).arg(boatId));
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->contains(QStringLiteral("captain-uid")));
    // The quotes make this a search for the JSON value "owner", as a role would be written, and
    // not for the word inside some longer text.
    EXPECT_FALSE(cache->contains(QStringLiteral("\"owner\"")));

    // The opening has already made calls of its own, so the refresh is measured as a difference
    // from here.
    const int before = crewCalls();
    button("musterRefreshCrew")->click();
    // Checked with no wait in between: the click itself must switch the button to its busy state,
    // before any answer arrives.
    EXPECT_EQ(button("musterRefreshCrew")->text(), QStringLiteral("Syncing..."));
    EXPECT_FALSE(button("musterRefreshCrew")->isEnabled());
    // A second request while the first is still running. If it started another download, the count
    // below would come to more than 2.
    screen->syncRoster();
    ASSERT_TRUE(test::waitUntil([&] { return button("musterRefreshCrew")->isEnabled(); }));
    // One download: the crew list and the roster, once each.
    EXPECT_EQ(crewCalls() - before, 2);

    // The captain can be assigned; the choice is stored as an array.
    Dialogs::answerNextChoiceForTesting(0);
    test::runDeferredDeletes();
    screen->findChild<QWidget*>(QStringLiteral("musterCard_fire"))
        ->findChild<QPushButton*>(QStringLiteral("musterAddAssignee"))
        ->click();
    // The first number counts the assigned members and the second the active crew, so choosing the
    // one captain turns 0 / 1 into 1 / 1.
    ASSERT_TRUE(test::waitUntil(
        [&] { return text("musterAssignedCount", "musterCard_fire") == QStringLiteral("Assigned crew: 1 / 1"); }));
    EXPECT_EQ(Dialogs::requestsForTesting().last().options, QStringList{QStringLiteral("Crew member · skipper")});
}

TEST_F(MusterListScreenTest, TheScreenSpeaksTheLanguageInLightAndDark)
{
    // PELORIN_MUSTER_SHOTS names a folder for pictures of each variant, to look at.
    const QString shots = qEnvironmentVariable("PELORIN_MUSTER_SHOTS");
    // Stores an assignee whose id no roster contains. The screen must still show that entry, with
    // a text saying the member is not in the roster, rather than drop it.
    Preferences::instance().setString(QStringLiteral("muster_v1_local_%1_assignees_fire").arg(boatId),
                                      QStringLiteral(R"(["gone"])"));
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // Mode, palette and style sheet are set before the screen opens, so each of the four
        // passes builds it in its final theme. Changing the theme under an open screen is the next
        // test's subject.
        ThemeController::instance().setMode(mode);
        const AppTheme theme = AppTheme::current();
        QApplication::setPalette(theme.palette());
        qApp->setStyleSheet(theme.styleSheet());
        for (const char* language : {"en", "el"}) {
            LanguageController::instance().setLanguage(QLatin1String(language));
            open();
            ASSERT_TRUE(test::waitUntil(
                [&] { return button("musterRefreshCrew") && button("musterRefreshCrew")->isEnabled(); }));
            EXPECT_EQ(text("musterCardTitle", "musterCard_fire"),
                      pickText(QLatin1String(language), "Πυρκαγιά / Fire", "Fire"));
            // The stored id "gone" has no name to show, so the assignee label falls back to this
            // text in the screen's language.
            EXPECT_EQ(
                text("musterAssignee", "musterCard_fire"),
                pickText(QLatin1String(language), "Μέλος εκτός τρέχοντος μητρώου", "Member not in current roster"));
            EXPECT_EQ(button("musterExportPdf")->text(),
                      pickText(QLatin1String(language), "Εκτύπωση PDF", "Export PDF"));
            if (!shots.isEmpty()) {
                RootNavigator::instance().grab().save(QDir(shots).filePath(
                    QStringLiteral("muster_%1_%2.png").arg(QLatin1String(language), themeModeName(mode))));
                screen->findChild<QWidget*>(QStringLiteral("musterCard_fire"))
                    ->findChild<QToolButton*>(QStringLiteral("musterEditDuty"))
                    ->click();
                ModalOverlay* overlay = nullptr;
                ASSERT_TRUE(test::waitUntil([&] { return (overlay = ModalOverlay::topmost(screen)) != nullptr; }));
                RootNavigator::instance().grab().save(QDir(shots).filePath(
                    QStringLiteral("muster_duty_%1_%2.png").arg(QLatin1String(language), themeModeName(mode))));
                // The overlay is closed before the pop, so no dialog is left over the screen when
                // it leaves the navigator.
                ModalOverlay::close(overlay->content());
            }
            // The screen is taken off and pending deletions are run before the next pass opens
            // another, so passes do not pile up. The screen field is stale until open() sets it
            // again.
            RootNavigator::instance().pop();
            test::runDeferredDeletes();
        }
    }
}

TEST_F(MusterListScreenTest, ASwitchOfThemeWhileOpenRepaintsTheTexts)
{
    // Does what a theme change needs in full: the mode first, since AppTheme::current() is read
    // afterwards for the palette and the style sheet.
    const auto apply = [](ThemeMode mode) {
        ThemeController::instance().setMode(mode);
        QApplication::setPalette(AppTheme::current().palette());
        qApp->setStyleSheet(AppTheme::current().styleSheet());
    };
    // Finds the label whose whole text is the boat's name and returns its style sheet, where the
    // text colour is written. Pending deletions run first, so a label replaced by a repaint is not
    // the one read.
    const auto boatNameColour = [&] {
        test::runDeferredDeletes();
        for (const QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->text() == QLatin1String("Thalassa"))
                return label->styleSheet();
        }
        return QStringLiteral("<none>");
    };
    apply(ThemeMode::Light);
    open();
    ASSERT_TRUE(
        test::waitUntil([&] { return button("musterRefreshCrew") && button("musterRefreshCrew")->isEnabled(); }));
    // HexArgb writes the colour as #AARRGGBB, so the label's style sheet must hold it in that
    // form. The expected value is read from the current theme at each check, and after the switch
    // it is the dark scheme's colour.
    EXPECT_TRUE(boatNameColour().contains(AppTheme::current().scheme.onSurface.name(QColor::HexArgb)));
    apply(ThemeMode::Dark);
    // Dark-on-dark text would stay unreadable until the screen is closed and opened again.
    EXPECT_TRUE(boatNameColour().contains(AppTheme::current().scheme.onSurface.name(QColor::HexArgb)))
        << qPrintable(boatNameColour());
}
