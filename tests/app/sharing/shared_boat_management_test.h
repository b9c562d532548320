/*
 * Sets up a signed-in owner, a local boat, the workspace made from it and a member account, so
 * that a test can drive the shared data page against a cloud service running in the test. SetUp
 * works in a fixed order: routes and the file picker first, then accounts and boat, then the
 * workspace, and last the wrapper that logs crew operations. A test may call joinMember, takes the
 * workspace from listedWorkspace, hands it to openScreen and acts on the page. What happened is
 * then read from takeOps, opened, saved, shown and closed.
 */
#pragma once

#include "app/boats/boat_records.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/crew_route_names.h"
#include "app/equipment_services/equipment_services_routes.h"
#include "app/maintenance/maintenance_routes.h"
#include "app/sharing/shared_boat_management_screen.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/sharing/shared_publish_dialog.h"
#include "app/sharing/sharing_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <mutex>

namespace pelorin::test {

inline const QString kShareOwner = QStringLiteral("owner@example.com");
inline const QString kShareMember = QStringLiteral("deckhand@example.com");

// Owner A's personal boat "Αύρα", the workspace made from it and member B in it; the shared
// data page opened by its route. Every crewAccess operation is logged while the real function
// answers; the pages the screen opens by route are stand-ins that keep their arguments; the
// save dialog keeps what it was handed.
class SharedBoatManagementFixture : public ScreenTest<CloudFixture> {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        SharedBoatPublisher::resetForTesting();
        registerMaintenanceRoutes();
        registerEquipmentServicesRoutes();
        registerSharingRoutes();
        // The builder captures `name` by value because it runs long after the loop has ended. The
        // object name joins "standIn_" to the route, so a test can find the page as well as its
        // entry in `opened`.
        for (const char* route : {routes::kUnifiedSharedBoat, routes::kMaritimeIdentity}) {
            const QString name = QLatin1String(route);
            RootNavigator::instance().registerRoute(name, [this, name](const QVariant& arguments) -> QWidget* {
                opened.push_back({name, arguments.toMap()});
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("standIn_") + name);
                return page;
            });
        }
        // Each method gets the same reply, the path "saved" under the test root, so no caller is
        // left waiting for a dialog. Arguments are kept only for the save method.
        channels().setHandler(pelorin::channels::kFilePicker,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            if (method == pelorin::channels::file_picker::kSaveFile)
                saved.push_back(arguments.toMap());
            reply(QDir(root()).filePath(QStringLiteral("saved")));
        });
        // The member signs in first just to learn the uid. The owner signs in second and is
        // therefore the current account for the database, boat and workspace steps that follow.
        memberUid = signIn(kShareMember).user->uid;
        signIn(kShareOwner);
        SchemaFinanceTables::createBareboatCharterDetailsTable(db());
        boatId = taskResult(BoatRecords::insertBoat(AccountDatabase::instance(), sampleBoat(QStringLiteral("Αύρα"))));
        // The uuid is read back from the inserted row and becomes the request id of createBoat, so
        // the workspace is requested under the identity of the local boat.
        boatUuid = db().scalar(QStringLiteral("SELECT uuid FROM boats WHERE id = ?"), {boatId}).toText();
        workspaceId = crewOk(QStringLiteral("createBoat"), object({{"requestId", boatUuid}, {"name", "Αύρα"}}))
                          .value(QStringLiteral("id"))
                          .toString();
        // The real handler must be fetched before it is replaced, as the wrapper calls it to get
        // its answer. Wrapping comes after createBoat, so that call never reaches the log. The
        // wrapper holds its own shared pointer to the log.
        auto original = server().service().functions().find("crewAccess");
        ASSERT_TRUE(original);
        server().service().functions().replaceForTesting(
            "crewAccess", [log = log, handler = original->handler](const cloud::CallContext& call) {
                {
                    // The lock covers only the append and is released before the real handler
                    // runs, so takeOps never waits for a crew call to finish. A call without an op
                    // is logged as an empty string.
                    std::lock_guard lock(log->mutex);
                    log->ops.push_back(call.data.value("op", std::string()));
                }
                return handler(call);
            });
        auto& navigator = RootNavigator::instance();
        home = new QWidget;
        home->setObjectName(QStringLiteral("homeStandIn"));
        navigator.setRoot(home);
        navigator.show();
    }

    void TearDown() override
    {
        // Pages are closed and their deferred deletes run while the cloud and the database are
        // still up, since the base class takes those down last. The publisher is reset so that
        // nothing it holds reaches the next test.
        closeScreens();
        runDeferredDeletes();
        QCoreApplication::processEvents();
        SharedBoatPublisher::resetForTesting();
        ScreenTest::TearDown();
    }

    static Database& db() { return *taskResult(AccountDatabase::instance().databaseForTesting()); }

    static JsonValue object(std::initializer_list<std::pair<const char*, JsonValue>> members)
    {
        JsonValue value = JsonValue::object();
        for (const auto& [key, member] : members)
            value.insert(QString::fromUtf8(key), member);
        return value;
    }

    // Runs the operation as whoever is signed in and waits for its end. An error or a timeout
    // marks the test as failed but does not stop it: the caller then gets a default JsonValue.
    JsonValue crewOk(const QString& op, JsonValue arguments = JsonValue::object())
    {
        auto probe = startTask(CrewAccessService::instance().call(op, std::move(arguments)));
        EXPECT_TRUE(waitUntil([&] { return probe->done; }));
        EXPECT_EQ(errorTextOf(probe->error), QString()) << op.toStdString();
        return probe->value.value_or(JsonValue());
    }

    // B joins with these rights; the owner stays signed in.
    void joinMember(const char* rights)
    {
        // `rights` is the text of a JSON object such as {"inventory.read":true}. The invitation is
        // sent as the owner, answered as the member, and the owner is signed in again at the end,
        // so the order of the three sign-in states matters.
        crewOk(QStringLiteral("invite"),
               object({{"boatId", workspaceId},
                       {"email", kShareMember},
                       {"role", "crew"},
                       {"crewTitle", "deckhand"},
                       {"permissions", JsonValue::parse(rights)}}));
        signIn(kShareMember);
        auto pending = startTask(CrewInvitations::pendingInvites());
        ASSERT_TRUE(waitUntil([&] { return pending->done; }));
        // Exactly one invitation may be waiting, because the answer below goes to the front entry
        // without looking at its boat.
        ASSERT_TRUE(pending->value && pending->value->size() == 1u);
        auto answered = startTask(
            CrewInvitations::respond(pending->value->front().value(QStringLiteral("id")).toString(), true));
        ASSERT_TRUE(waitUntil([&] { return answered->done; }));
        signIn(kShareOwner);
    }

    // The listBoats entry of the workspace for whoever is signed in.
    JsonValue listedWorkspace()
    {
        const JsonValue boats = crewOk(QStringLiteral("listBoats")).value(QStringLiteral("boats"));
        for (const JsonValue& boat : boats.items()) {
            if (boat.value(QStringLiteral("id")) == JsonValue(workspaceId))
                return boat;
        }
        ADD_FAILURE() << "workspace not listed";
        return JsonValue::object();
    }

    // Hands over the logged operations and leaves the log empty, so each one is reported once: a
    // second call straight after the first returns nothing unless a new operation has arrived.
    std::vector<std::string> takeOps()
    {
        std::lock_guard lock(log->mutex);
        return std::exchange(log->ops, {});
    }

    // The page pushed by its route, once its first load has ended; the ops so far forgotten.
    SharedBoatManagementScreen* openScreen(JsonValue workspace, qint64 linkedBoat)
    {
        const CrewWorkspaceArguments arguments{std::move(workspace), linkedBoat};
        auto* screen = qobject_cast<SharedBoatManagementScreen*>(
            RootNavigator::instance().makeNamed(QLatin1String(routes::kSharedBoatManagement), arguments.toMap()));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        // Awaited in the background because the push ends only when the page closes. `closed` then
        // holds the page's result.
        closed = awaitInBackground(RootNavigator::instance().push(screen));
        // The page must already be loading here. Otherwise settle would return at once and the
        // test would go on before the first load.
        EXPECT_TRUE(screen->isBusy());
        settle(screen);
        takeOps();
        return screen;
    }

    static void settle(SharedBoatManagementScreen* screen)
    {
        // Events and deferred deletes run after the page stops being busy, so widgets replaced by
        // the load are gone before a test looks through the page.
        EXPECT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }

    // The object names of the visible cards and lines, in page order.
    static QStringList shown(QWidget* screen)
    {
        QStringList names;
        // Visibility is asked relative to the page, so the answer does not depend on the window
        // itself being on screen. Names ending in "Frame" and the four named parts are left out,
        // which keeps the expected lists down to cards and lines.
        for (QWidget* widget : screen->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            if (name.startsWith(QLatin1String("sharedManagement")) && !name.endsWith(QLatin1String("Frame"))
                && widget->isVisibleTo(screen) && name != QLatin1String("sharedManagementTheme")
                && name != QLatin1String("sharedManagementRefresh") && name != QLatin1String("sharedManagementInfoText")
                && name != QLatin1String("sharedManagementErrorText"))
                names << name;
        }
        return names;
    }

    // Finds a tile whether or not it is visible and returns null when there is none, so use shown
    // to check visibility.
    static ListTile* card(QWidget* screen, const char* name)
    {
        return screen->findChild<ListTile*>(QString::fromLatin1(name));
    }

    // The publish dialog, once it is open over the page.
    static SharedPublishDialog* publishDialog(QWidget* screen)
    {
        SharedPublishDialog* dialog = nullptr;
        // Polls the topmost overlay until its content is the publish dialog; another overlay on
        // top gives a null cast and the wait goes on. Null is returned after a timeout.
        EXPECT_TRUE(waitUntil([&] {
            ModalOverlay* overlay = ModalOverlay::topmost(screen);
            dialog = overlay ? qobject_cast<SharedPublishDialog*>(overlay->content()) : nullptr;
            return dialog != nullptr;
        }));
        return dialog;
    }

    static QString bar(QWidget* screen) { return TransientBar::visibleText(screen); }

    // The mutex guards `ops`, which both the wrapped crew handler and takeOps touch.
    struct Log {
        std::mutex mutex;
        std::vector<std::string> ops;
    };
    struct Opened {
        QString route;
        QVariantMap arguments;
    };

    qint64 boatId = 0;
    QString boatUuid;
    QString workspaceId;
    QString memberUid;
    QWidget* home = nullptr;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::vector<Opened> opened;
    std::vector<QVariantMap> saved;
    // Null until openScreen runs, and replaced by each further call.
    std::shared_ptr<Awaited<QVariant>> closed;
};

} // namespace pelorin::test
