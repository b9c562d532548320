#pragma once

#include "app/account/account_route_names.h"
#include "app/account/admin_accounts_screen.h"
#include "app/account/google_profile_menu.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_route_names.h"
#include "app/boats/my_boats_screen.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/unified_shared_boat_screen.h"
#include "app/sharing/shared_document_attachments.h"
#include "app/shell/app_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

// Owner A's workspace seen through the shared boat view, for the view's tests.
namespace pelorin::test {

inline const QString kViewOwner = QStringLiteral("owner@example.com");
inline const QString kViewMember = QStringLiteral("member@example.com");
inline const QString kViewAdmin = QStringLiteral("admin@example.com");
inline constexpr char kViewBoatName[] = "Αύρα";

inline JsonValue viewObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue value = JsonValue::object();
    for (const auto& [key, member] : members)
        value.insert(QString::fromUtf8(key), member);
    return value;
}

// Owner A's workspace, made from no local boat, with member B in it; each test signs in whom it
// needs. The file picker answers from pickedPath and keeps what it was asked to save.
class SharedBoatViewTest : public ScreenTest<test::CloudFixture> {
public:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.adminEmails = {kViewAdmin};
        return settings;
    }

    // The order matters: the member must have signed in before joinAsMember, which needs
    // memberUid, and the owner must be signed in before the workspace and its document are
    // created. The owner is still the signed-in account when the test body starts.
    void SetUp() override
    {
        ScreenTest::SetUp();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        registerAppRoutes();
        channels().setHandler(pelorin::channels::kFilePicker,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            // A save request is recorded and answered with a path under the test's root. It
            // returns here, so it does not count in picks and does not use pickedPath.
            if (method == pelorin::channels::file_picker::kSaveFile) {
                saved.push_back(arguments.toMap());
                reply(QDir(root()).filePath(QStringLiteral("saved")));
                return;
            }
            ++picks;
            // An empty pickedPath answers with an invalid QVariant, which stands for a cancelled
            // picker; otherwise the answer is a list holding the one path.
            reply(pickedPath.isEmpty() ? QVariant() : QVariant(QStringList{pickedPath}));
        });
        signIn(kViewAdmin);
        memberUid = signIn(kViewMember).user->uid;
        signIn(kViewOwner);
        workspaceId = createWorkspace(QStringLiteral("remote-boat"), QString::fromUtf8(kViewBoatName));
        // Read and download for documents but no update, and read for maintenance. Tests that need
        // more widen this row with setMemberRights.
        joinAsMember(workspaceId, R"({"documents.read":true,"documents.download":true,"maintenance.read":true})");
        documentId = commitDocument(workspaceId, QStringLiteral("epirb"));
        auto& root = RootNavigator::instance();
        // A bare widget stands where the fleet would be, so that leaving the view has a known page
        // to come back to.
        fleet = new QWidget;
        fleet->setObjectName(QStringLiteral("fleetStandIn"));
        root.setRoot(fleet);
        root.show();
    }

    void TearDown() override
    {
        // Screens go first, and their deferred deletions are run, because they still use the
        // databases and tables that are reset below.
        closeScreens();
        test::runDeferredDeletes();
        // Each view's database closes after the view: let those closes end against the server.
        QCoreApplication::processEvents();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        AccountDatabase::resetForTesting();
        AutoBackupScheduler::resetForTesting();
        ScreenTest::TearDown();
    }

    // A crew operation of whoever is signed in; fails the test when refused.
    JsonValue crew(const QString& op, JsonValue arguments)
    {
        // The call goes out as the current account, so the same operation can succeed or be
        // refused depending on the last signIn. The event loop runs inside waitUntil until the
        // answer is in.
        auto probe = test::startTask(CrewAccessService::instance().call(op, arguments));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_EQ(test::errorTextOf(probe->error), QString()) << op.toStdString();
        return probe->value.value_or(JsonValue());
    }

    QString createWorkspace(const QString& requestId, const QString& name)
    {
        return crew(QStringLiteral("createBoat"), viewObject({{"requestId", requestId}, {"name", name}}))
            .value(QStringLiteral("id"))
            .toString();
    }

    // Inserts the membership row directly, without an invitation, so it works whoever is signed
    // in. The rights are the JSON text stored as permissions.
    void joinAsMember(const QString& workspace, const char* rights)
    {
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title,"
                                      " custom_crew_title, created_ms) VALUES (?, ?, 'crew', ?, 'deckhand', NULL, 0)"),
                       {workspace, memberUid, QString::fromUtf8(rights)});
        });
    }

    // Changes the member's row in workspaceId, not in a second workspace a test may have made. The
    // server has the new rights at once.
    void setMemberRights(const char* rights)
    {
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("UPDATE crew_members SET permissions = ? WHERE workspace_id = ? AND uid = ?"),
                       {QString::fromUtf8(rights), workspaceId, memberUid});
        });
    }

    // The owner's shared document of that key; gives its record id.
    QString commitDocument(const QString& workspace, const QString& key)
    {
        // The key serves as the request id of the change and, with the prefix "set-", of the whole
        // set: "epirb" gives "epirb" and "set-epirb". The set holds one change, so the new
        // record's id is read from index 0.
        const JsonValue change = viewObject({{"table", "document_records"},
                                             {"action", "create"},
                                             {"requestId", key},
                                             {"data", viewObject({{"document_key", key}, {"category_id", "safety"}})}});
        JsonValue changes = JsonValue::array();
        changes.append(change);
        const JsonValue answer = crew(
            QStringLiteral("commitRecords"),
            viewObject({{"boatId", workspace}, {"requestId", QStringLiteral("set-") + key}, {"changes", changes}}));
        return answer.value(QStringLiteral("records")).at(0).value(QStringLiteral("id")).toString();
    }

    // The document's record as the owner lists it.
    JsonValue documentRecord()
    {
        // The listing is asked as the account signed in at the time. The result is a null value
        // when no listed record has documentId, so a field read from it must not be taken as proof
        // that the record exists.
        const JsonValue listing = crew(QStringLiteral("listRecords"),
                                       viewObject({{"boatId", workspaceId}, {"table", "document_records"}}));
        const JsonValue records = listing.value(QStringLiteral("records"));
        for (const JsonValue& record : records.items()) {
            if (record.value(QStringLiteral("id")).toString() == documentId)
                return record;
        }
        return JsonValue();
    }

    JsonValue workspace() const
    {
        // The localBoatUuid repeats the request id SetUp gave to createWorkspace; a test reads it
        // back through the scope to tell that it has the right boat.
        return viewObject({{"id", workspaceId}, {"name", kViewBoatName}, {"localBoatUuid", "remote-boat"}});
    }

    // The view pushed on the root stack, by its route, once its first load has ended.
    UnifiedSharedBoatScreen* openView(std::optional<QString> previewMemberId = std::nullopt,
                                      std::optional<QString> previewName = std::nullopt)
    {
        const SharedBoatArguments arguments{workspace(), previewMemberId, previewName};
        // A member id selects the preview route; without one the ordinary shared boat route is
        // used. Both routes must produce the same screen type for the cast to hold.
        const char* route = previewMemberId ? routes::kUnifiedSharedBoat : routes::kSharedBoat;
        auto* view = qobject_cast<UnifiedSharedBoatScreen*>(
            RootNavigator::instance().makeNamed(QLatin1String(route), arguments.toMap()));
        EXPECT_TRUE(view);
        // Replaced at each open, so it speaks for the latest view. It is done once that view has
        // left the root stack.
        viewClosed = test::awaitInBackground(RootNavigator::instance().push(view));
        // Checked before settle lets the load go on, since the loading page is gone afterwards.
        EXPECT_TRUE(view->isLoading());
        EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("sharedBoatLoading")));
        settle(view);
        return view;
    }

    static void settle(UnifiedSharedBoatScreen* view)
    {
        // Returns at once if nothing is loading, so call it after the action that starts a load.
        // The deferred deletions afterwards remove the pages the load replaced, which lets tests
        // check that they are gone.
        EXPECT_TRUE(test::waitUntil([&] { return !view->isLoading(); }));
        QCoreApplication::processEvents();
        test::runDeferredDeletes();
    }

    static DashboardScreen* dashboardOf(UnifiedSharedBoatScreen* view)
    {
        // Null while the view shows loading or an error, and also when another page lies above the
        // dashboard. Ask again after a reload, because the old pointer is then deleted.
        return view->pages() ? qobject_cast<DashboardScreen*>(view->pages()->currentPage()) : nullptr;
    }

    // Runs the attachment callback of the view's scope on behalf of screen, to its end.
    static void askAttachments(QWidget* screen, const QString& key)
    {
        // The scope is found from the screen, so screen must sit inside the view. A failed
        // assertion leaves this helper but not the calling test.
        BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(screen);
        ASSERT_TRUE(scope);
        test::taskResult(scope->attachments(screen, key));
    }

    // Every call of the crew function, or only those whose body holds bodyContains.
    cloud::FaultTarget crewFunction(std::string bodyContains = {}) const
    {
        return cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess", {}, std::move(bodyContains));
    }

    QString memberUid;
    QString workspaceId;
    QString documentId;
    QWidget* fleet = nullptr;
    std::shared_ptr<test::Awaited<QVariant>> viewClosed;
    QString pickedPath;
    int picks = 0;
    std::vector<QVariantMap> saved;
};

// The attachment sheet left open for a test to look at; true once it has closed.
inline QCoro::Task<bool> viewSheet(QWidget* screen)
{
    // Turns a task without a result into one that yields true. Where askAttachments runs the sheet
    // to its end, a caller can start this one and go on while the sheet is open.
    QCoro::Task<> sheet = BoatDatabaseScope::maybeOf(screen)->attachments(screen, QStringLiteral("epirb"));
    co_await std::move(sheet);
    co_return true;
}

} // namespace pelorin::test
