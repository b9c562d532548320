/*
 * Opens the crew hub through the navigator and checks its texts, its three cards and what each
 * card hands to the page it opens. The pages behind the cards are replaced by builders that append
 * their route and arguments to a list in the fixture, which the test compares with the expected
 * calls after each click. The navigator is one shared instance, so each round has to pop what it
 * pushed before the next begins. A second test switches the language while the hub is open.
 */
#include "app/core/language_controller.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/crew_routes.h"
#include "app/crew/crew_workspace_screen.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/theme_controller.h"
#include "tests/app/ui/ui_test_support.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// What a page opened from the hub was given: the route and its arguments as a map.
struct OpenedPage {
    QString route;
    QVariantMap arguments;
};

class CrewWorkspaceScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        registerCrewRoutes();
        // The two pages the hub opens stand in here; each records what it was opened with.
        for (const char* route : {routes::kCrewBoat, routes::kSharedBoatManagement}) {
            // The navigator keeps this lambda, which captures the fixture by pointer, so the
            // fixture must still be alive whenever one of these routes is opened.
            RootNavigator::instance().registerRoute(QLatin1String(route), [this, route](const QVariant& arguments) {
                opened.push_back({QLatin1String(route), arguments.toMap()});
                return new QWidget;
            });
        }
        navigatorWithRoot(new QWidget, QSize(1280, 720));
    }

    void TearDown() override { UiTest::TearDown(); }

    std::vector<OpenedPage> opened;
};

} // namespace

TEST_F(CrewWorkspaceScreenTest, OwnersAndCrewGetTheSameThreeEntriesAndReturningLeavesTheHubAsItWas)
{
    // An owner with a null title, a crew member whose name holds markup, and a record with no name
    // at all, for which the banner is expected to be empty. None of these differences may change
    // the cards.
    const struct {
        const char* record;
        const char* bannerName;
    } records[] = {
        {R"({"id":"w1","name":"Αύρα","owner":true,"role":"owner","permissions":{},"localBoatUuid":"u-1","crewTitle":null})",
         "Αύρα"},
        {R"({"id":"w2","name":"Thalassa <i>","owner":false,"role":"crew","permissions":{"maintenance.read":true},"crewTitle":"chef"})",
         "Thalassa <i>"},
        {R"({"id":"w3","owner":false,"role":"captain"})", ""},
    };
    const QStringList titles{QStringLiteral("Members & permissions"), QStringLiteral("Shared tasks"),
                             QStringLiteral("Shared boat data")};
    const QStringList descriptions{QStringLiteral("Invitations, roles and crew access"),
                                   QStringLiteral("Create and track crew tasks"),
                                   QStringLiteral("Boat data and sharing settings")};
    const QStringList cardNames{QStringLiteral("crewWorkspaceMembers"), QStringLiteral("crewWorkspaceTasks"),
                                QStringLiteral("crewWorkspaceSharedData")};
    for (const auto& r : records) {
        SCOPED_TRACE(r.record);
        const JsonValue record = JsonValue::parse(r.record);
        auto& navigator = RootNavigator::instance();
        navigator.pushNamed(QLatin1String(routes::kCrewWorkspace), CrewWorkspaceArguments{record, 42}.toMap());
        QWidget* hub = navigator.currentPage();
        // An assert rather than an expect, because the lines below call through this pointer.
        ASSERT_TRUE(qobject_cast<CrewWorkspaceScreen*>(hub));
        QCoreApplication::processEvents();
        EXPECT_EQ(hub->findChild<NauticalAppBar*>()->title(), QStringLiteral("Crew & Sharing"));
        auto* name = hub->findChild<QLabel*>(QStringLiteral("crewWorkspaceName"));
        EXPECT_EQ(name->text(), QString::fromUtf8(r.bannerName));
        // With plain text the "<i>" in the second name is shown as typed; as rich text the label
        // would swallow it as a tag.
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_EQ(hub->findChild<QLabel*>(QStringLiteral("crewWorkspaceTagline"))->text(),
                  QStringLiteral("Team, tasks and shared data"));
        EXPECT_EQ(hub->findChild<QLabel*>(QStringLiteral("crewWorkspaceHeading"))->text(),
                  QStringLiteral("Boat management"));

        // The first two cards open the same route and are told apart by the two flags alone: true,
        // false for members and false, true for tasks. The third passes on the hub's own
        // arguments, so the 42 given at the push must come out again.
        const std::vector<OpenedPage> expected{
            {QLatin1String(routes::kCrewBoat), CrewBoatArguments{record, true, false}.toMap()},
            {QLatin1String(routes::kCrewBoat), CrewBoatArguments{record, false, true}.toMap()},
            {QLatin1String(routes::kSharedBoatManagement), CrewWorkspaceArguments{record, 42}.toMap()},
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(cardNames[i].toStdString());
            // A QPointer turns null when its object is destroyed, which lets the check after the
            // return tell whether this very tile survived. A plain pointer would dangle instead.
            QPointer<ListTile> card = hub->findChild<ListTile*>(cardNames[i]);
            ASSERT_TRUE(card && card->isVisibleTo(hub));
            EXPECT_EQ(card->title(), titles[i]);
            EXPECT_EQ(card->subtitle(), descriptions[i]);
            // Emptied before each click, so a size of 1 afterwards means that this click opened
            // exactly one page.
            opened.clear();
            card->click();
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].route, expected[i].route);
            EXPECT_EQ(opened[0].arguments, expected[i].arguments);
            // Root, hub and the opened page make three.
            EXPECT_EQ(navigator.depth(), 3);
            navigator.pop();
            QCoreApplication::processEvents();
            // A tile replaced through deleteLater() would still exist until this runs, and the
            // check below would pass without proving anything.
            runDeferredDeletes();
            // Nothing rebuilt or opened on return.
            EXPECT_TRUE(card);
            EXPECT_EQ(navigator.currentPage(), hub);
            EXPECT_EQ(opened.size(), 1u);
        }
        // Takes the hub off as well. Without this the next record would start one page higher and
        // its depth would be 4 instead of 3.
        navigator.pop();
        runDeferredDeletes();
    }
}

TEST_F(CrewWorkspaceScreenTest, TheHubFollowsTheLanguageWhileOpen)
{
    auto& navigator = RootNavigator::instance();
    navigator.pushNamed(QLatin1String(routes::kCrewWorkspace),
                        CrewWorkspaceArguments{JsonValue::parse(R"({"id":"w1","name":"Αύρα"})"), 7}.toMap());
    QWidget* hub = navigator.currentPage();
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    // Clears out widgets that the language change has marked for deletion, so that the lookups
    // below can't find a label with the old text. The hub itself is neither reopened nor looked up
    // again, so the new texts must appear in the page that was already open.
    runDeferredDeletes();
    EXPECT_EQ(hub->findChild<NauticalAppBar*>()->title(), QStringLiteral("Πλήρωμα & Κοινή χρήση"));
    EXPECT_EQ(hub->findChild<QLabel*>(QStringLiteral("crewWorkspaceTagline"))->text(),
              QStringLiteral("Ομάδα, εργασίες και κοινά δεδομένα"));
    EXPECT_EQ(hub->findChild<ListTile*>(QStringLiteral("crewWorkspaceSharedData"))->title(),
              QStringLiteral("Κοινή χρήση δεδομένων"));
    EXPECT_EQ(hub->findChild<ListTile*>(QStringLiteral("crewWorkspaceMembers"))->subtitle(),
              QStringLiteral("Προσκλήσεις, ρόλοι και πρόσβαση πληρώματος"));
}
