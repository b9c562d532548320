#include "tests/app/dashboard/shared_boat_view_fixture.h"

#include "app/boats/document_details_screen.h"
#include "app/boats/my_boats_screen.h"
#include "app/core/app_foreground.h"
#include "tests/app/ui/theme_switch_check.h"

#include <QPlainTextEdit>
#include <mutex>

using namespace pelorin;
using namespace pelorin::test;

namespace {

const char* const kEditingMember = R"({"documents.read":true,"documents.create":true,"documents.update":true})";
const QString kGonePagesClosed = QStringLiteral("The boat is no longer available; its pages were closed.");
const QString kGoneSaveRefused = QStringLiteral("Bad state: This boat no longer exists; nothing was saved.");
const QString kGoneRevoked = QStringLiteral("Bad state: Your access was revoked.");

struct GoneCrewCalls {
    std::mutex mutex;
    std::vector<std::string> ops;
};

// The member's shared boat while the owner, on his own computer, deletes it or takes the
// member's access; every crew operation the server hears is counted.
class SharedBoatGoneTest : public SharedBoatViewTest {
public:
    void SetUp() override
    {
        SharedBoatViewTest::SetUp();
        auto original = server().service().functions().find("crewAccess");
        ASSERT_TRUE(original);
        server().service().functions().replaceForTesting(
            "crewAccess", [log = calls, handler = original->handler](const cloud::CallContext& call) {
                const auto op = call.data.find("op");
                std::lock_guard lock(log->mutex);
                log->ops.push_back(op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string());
                return handler(call);
            });
        setMemberRights(kEditingMember);
    }

    // How many times the server heard op since the last forget.
    int heard(const std::string& op)
    {
        std::lock_guard lock(calls->mutex);
        return int(std::count(calls->ops.begin(), calls->ops.end(), op));
    }
    void forget()
    {
        std::lock_guard lock(calls->mutex);
        calls->ops.clear();
    }
    // Heard op exactly once since the last forget, once the call has reached the server.
    bool heardOnce(const std::string& op)
    {
        EXPECT_TRUE(waitUntil([&] { return heard(op) > 0; }));
        QCoreApplication::processEvents();
        const bool once = heard(op) == 1;
        forget();
        return once;
    }

    // The member's view with the document's editor above its dashboard and notes typed in it.
    DocumentDetailsScreen* openEditor(UnifiedSharedBoatScreen* view)
    {
        editorClosed = awaitInBackground(DocumentDetailsScreen::open(dashboardOf(view), 1, QStringLiteral("liferaft"),
                                                                     QStringLiteral("Life raft"),
                                                                     QStringLiteral("safety"), QStringLiteral("en")));
        auto* editor = qobject_cast<DocumentDetailsScreen*>(view->pages()->currentPage());
        EXPECT_TRUE(editor);
        if (!editor)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return editor->isLoaded(); }));
        editor->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->setPlainText(QStringLiteral("Serviced"));
        return editor;
    }

    // On the owner's computer; the member's program goes on signed in as the member.
    void asOwner(const std::function<void()>& act)
    {
        signIn(kViewOwner);
        act();
        signIn(kViewMember);
        forget();
    }

    int storedRecords()
    {
        return server().service().store().withDatabase([&](Database& db) {
            return int(db.scalar("SELECT COUNT(*) FROM crew_records WHERE workspace_id = ?", {workspaceId}).toInt());
        });
    }

    std::shared_ptr<GoneCrewCalls> calls = std::make_shared<GoneCrewCalls>();
    std::shared_ptr<Awaited<bool>> editorClosed;
};

} // namespace

// The owner deletes the boat while the member has its dashboard and an editor open with notes
// typed: one poll at the notification bell's pace later the member's navigator holds no page of
// it and says why. A save meanwhile is refused with the reason, keeps its form, and writes
// nothing; once known gone, nothing more is sent for the boat.
TEST_F(SharedBoatGoneTest, AWorkspaceDeletedElsewhereTakesTheMembersPagesAwayAtTheNextPoll)
{
    for (const bool savingMeanwhile : {false, true}) {
        SCOPED_TRACE(savingMeanwhile ? "a save meanwhile" : "no save");
        if (savingMeanwhile) {
            signIn(kViewOwner);
            workspaceId = createWorkspace(QStringLiteral("second-boat"), QString::fromUtf8(kViewBoatName));
            joinAsMember(workspaceId, kEditingMember);
        }
        signIn(kViewMember);
        UnifiedSharedBoatScreen* view = openView();
        ASSERT_TRUE(dashboardOf(view));
        DocumentDetailsScreen* editor = openEditor(view);
        ASSERT_TRUE(editor);
        auto* notes = editor->findChild<QPlainTextEdit*>(QStringLiteral("notesField"));
        asOwner([&] { crew(QStringLiteral("deleteBoat"), viewObject({{"boatId", workspaceId}})); });

        time().advance(NotificationCenterButton::kRefreshInterval - std::chrono::seconds(1));
        QCoreApplication::processEvents();
        EXPECT_EQ(heard("listBoats"), 0) << "nothing before the bell's pace";
        EXPECT_EQ(view->pages()->currentPage(), editor);
        if (savingMeanwhile) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(attempt);
                taskResult(editor->saveAndClose());
                EXPECT_EQ(TransientBar::visibleText(editor), kGoneSaveRefused);
                EXPECT_EQ(view->pages()->currentPage(), editor);
                EXPECT_EQ(notes->toPlainText(), QStringLiteral("Serviced"));
                // Sent once, refused by the server; known gone, the second is refused here.
                EXPECT_EQ(heard("commitRecords"), attempt == 0 ? 1 : 0);
                forget();
            }
            EXPECT_EQ(storedRecords(), 0);
        }

        time().advance(std::chrono::seconds(1));
        ASSERT_TRUE(waitUntil([&] { return viewClosed->done; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(RootNavigator::instance().depth(), 1);
        EXPECT_EQ(RootNavigator::instance().currentPage(), fleet);
        EXPECT_EQ(TransientBar::visibleText(fleet), kGonePagesClosed);
        // The pages the view held go with it.
        runDeferredDeletes();
        EXPECT_TRUE(waitUntil([&] { return editorClosed->done; }));
        EXPECT_FALSE(fleet->window()->findChild<DashboardScreen*>());
        EXPECT_FALSE(fleet->window()->findChild<DocumentDetailsScreen*>());
        EXPECT_EQ(storedRecords(), 0);

        // Nothing is shown of the boat any more: nothing asks after it.
        forget();
        time().advance(NotificationCenterButton::kRefreshInterval * 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(heard("listBoats"), 0);
        TransientBar::find(fleet)->dismiss();
    }
}

// The owner takes the member's access while another page covers the boat: nothing asks while it
// is covered; back on it, it asks at once and shows the revoked page, without a retry, in place of
// the boat's pages, and asks nothing more.
TEST_F(SharedBoatGoneTest, AMembershipTakenShowsTheRevokedPageOnReturnToTheBoat)
{
    signIn(kViewMember);
    UnifiedSharedBoatScreen* view = openView();
    ASSERT_TRUE(openEditor(view));
    forget();
    time().advance(NotificationCenterButton::kRefreshInterval);
    EXPECT_TRUE(heardOnce("listBoats")) << "one question for the boat, whatever pages it shows";
    EXPECT_FALSE(view->error());

    auto* other = new QWidget;
    auto covered = awaitInBackground(RootNavigator::instance().push(other));
    QCoreApplication::processEvents();
    asOwner([&] {
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("DELETE FROM crew_members WHERE workspace_id = ? AND uid = ?"),
                       {workspaceId, memberUid});
        });
    });
    time().advance(NotificationCenterButton::kRefreshInterval * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard("listBoats"), 0);
    EXPECT_TRUE(view->pages());

    RootNavigator::instance().popPage(other);
    ASSERT_TRUE(waitUntil([&] { return view->error().has_value(); }));
    runDeferredDeletes();
    EXPECT_EQ(view->error(), std::optional<QString>(kGoneRevoked));
    EXPECT_TRUE(heardOnce("listBoats"));
    EXPECT_EQ(RootNavigator::instance().currentPage(), view);
    EXPECT_FALSE(view->findChild<DashboardScreen*>());
    EXPECT_TRUE(editorClosed->done);
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("loadError")));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("retryButton")));

    AppForeground::instance().setForeground(false);
    AppForeground::instance().setForeground(true);
    time().advance(NotificationCenterButton::kRefreshInterval);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard("listBoats"), 0);
}

// The word in each language and theme, on the member's fleet the boat was opened from; rendered
// when PELORIN_SHOTS_DIR names a folder.
TEST_F(SharedBoatGoneTest, TheWordIsInTheScreensLanguageOnTheFleetInBothThemes)
{
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    int boats = 0;
    for (const bool dark : {false, true}) {
        test::switchTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            LanguageController::instance().setLanguage(QLatin1String(language));
            signIn(kViewOwner);
            workspaceId = createWorkspace(QStringLiteral("boat-%1").arg(++boats), QString::fromUtf8(kViewBoatName));
            joinAsMember(workspaceId, kEditingMember);
            signIn(kViewMember);
            auto* memberFleet = new MyBoatsScreen;
            RootNavigator::instance().resize(1280, 720);
            RootNavigator::instance().setRoot(memberFleet);
            ASSERT_TRUE(waitUntil([&] { return !memberFleet->isLoading(); }));
            runDeferredDeletes();
            bool reloaded = false;
            QObject::connect(memberFleet, &MyBoatsScreen::boatsLoaded, memberFleet, [&reloaded] { reloaded = true; });
            memberFleet->findChild<QAbstractButton*>(QStringLiteral("openSharedBoat_") + workspaceId)->click();
            auto* view = qobject_cast<UnifiedSharedBoatScreen*>(RootNavigator::instance().currentPage());
            ASSERT_TRUE(view);
            settle(view);
            ASSERT_TRUE(openEditor(view));
            asOwner([&] { crew(QStringLiteral("deleteBoat"), viewObject({{"boatId", workspaceId}})); });
            time().advance(NotificationCenterButton::kRefreshInterval);
            ASSERT_TRUE(waitUntil([&] { return RootNavigator::instance().currentPage() == memberFleet; }));
            runDeferredDeletes();
            // The fleet the boat was opened from reads its boats again: the deleted one is gone.
            ASSERT_TRUE(waitUntil([&] { return reloaded && !memberFleet->isLoading(); }));
            QCoreApplication::processEvents();
            EXPECT_FALSE(memberFleet->findChild<QAbstractButton*>(QStringLiteral("openSharedBoat_") + workspaceId));
            EXPECT_EQ(TransientBar::visibleText(memberFleet),
                      QLatin1String(language) == QLatin1String("el")
                          ? QString::fromUtf8("Το σκάφος δεν είναι πια διαθέσιμο· οι σελίδες του έκλεισαν.")
                          : kGonePagesClosed);
            if (!shots.isEmpty())
                RootNavigator::instance().grab().save(
                    QStringLiteral("%1/shared-boat-gone-%2-%3.png")
                        .arg(shots, QLatin1String(language), dark ? QStringLiteral("dark") : QStringLiteral("light")));
            TransientBar::find(memberFleet)->dismiss();
        }
    }
}
