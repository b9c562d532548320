/*
 * Prepares a workspace with three accounts on the test server and gives crew boat screen tests the
 * helpers to call operations, invite people, open the screen and inspect it. SetUp creates the
 * workspace and lets two people join, and wraps the server's crewAccess function only afterwards,
 * so the recorded operations leave out the preparation. A test then pushes the screen with
 * openScreen, waits for later loads with settle and asks takeOps what the server was asked for.
 * The operation log is shared by the wrapped function and the test under a mutex. SetUp ends with
 * owner A signed in.
 */
#pragma once

#include "app/account/callable_function.h"
#include "app/core/clock.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_boat_screen.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/crew_routes.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "cloud/callable_error.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace pelorin::test {

inline const QString kCrewOwnerA = QStringLiteral("owner-a@example.com");
inline const QString kCrewCaptainC = QStringLiteral("captain-c@example.com");
inline const QString kCrewMemberB = QStringLiteral("crew-b@example.com");

// The operations crewAccess was asked for, in order, with the real function answering; an
// operation named in failing is refused instead, as the function refuses.
struct CrewOpLog {
    // Guards both containers below: the server's handler writes the log while the test empties it
    // or adds refusals.
    std::mutex mutex;
    std::vector<std::string> ops;
    // failOp just adds names, so an operation stays refused on later calls too, not merely on the
    // next one.
    std::set<std::string> failing;
};

// Owner A's workspace "Αύρα" with captain C (role set in the server's store) and crew B, both
// joined through an invitation; the crew boat screen opened by its route on the root stack.
class CrewBoatFixture : public ScreenTest<CloudFixture> {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        registerCrewRoutes();
        // Both invitees sign in once so that their uids are known. The owner comes last, because
        // createBoat gives the workspace to the signed-in account.
        memberUid = signIn(kCrewMemberB).user->uid;
        captainUid = signIn(kCrewCaptainC).user->uid;
        signIn(kCrewOwnerA);
        workspaceId = crewOk(QStringLiteral("createBoat"), crewObject({{"requestId", "local-boat"}, {"name", "Αύρα"}}))
                          .value(QStringLiteral("id"))
                          .toString();
        inviteAndJoin(kCrewMemberB, "Βασίλης", "deckhand");
        inviteAndJoin(kCrewCaptainC, "Κώστας", "chief_officer");
        // inviteAndJoin invites with the role crew, so the captain's role is set in the table.
        // This has to follow the joining, since before it there is no row to update.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("UPDATE crew_members SET role = 'captain' WHERE workspace_id = ? AND uid = ?"),
                       {workspaceId, captainUid});
        });
        auto original = server().service().functions().find("crewAccess");
        ASSERT_TRUE(original);
        // The wrapper holds its own reference to the log and its own copy of the real handler, so
        // it does not reach into the fixture object when a call arrives.
        server().service().functions().replaceForTesting(
            "crewAccess",
            [log = opLog, handler = original->handler](const cloud::CallContext& call) {
            const auto op = call.data.find("op");
            // A missing or non-text op is logged as an empty string, and the real handler still
            // gets to judge the call.
            const std::string name = op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string();
            {
                // The lock ends with this block, so the real handler runs without it and a slow
                // call does not hold up takeOps or failOp.
                std::lock_guard lock(log->mutex);
                // Recorded before the refusal check, so refused operations appear in takeOps as
                // well.
                log->ops.push_back(name);
                if (log->failing.contains(name))
                    throw cloud::CallableError(cloud::CallableStatus::FailedPrecondition, "The task list is resting.");
            }
            return handler(call);
            });
        auto& root = RootNavigator::instance();
        // The bottom page of the stack, so that the crew screen has something beneath it when it
        // is popped.
        home = new QWidget;
        home->setObjectName(QStringLiteral("homeStandIn"));
        root.setRoot(home);
        root.show();
    }

    void TearDown() override
    {
        // The order matters: screens close first, then their deferred deletions and remaining
        // events run, and after that the base class takes down what they were using.
        closeScreens();
        runDeferredDeletes();
        QCoreApplication::processEvents();
        ScreenTest::TearDown();
    }

    static JsonValue crewObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
    {
        JsonValue value = JsonValue::object();
        for (const auto& [key, member] : members)
            value.insert(QString::fromUtf8(key), member);
        return value;
    }

    // One operation of whoever is signed in; "" when it succeeded, else its text.
    QString crewOutcome(const QString& op, JsonValue arguments, JsonValue* answer = nullptr)
    {
        auto probe = startTask(CrewAccessService::instance().call(op, std::move(arguments)));
        EXPECT_TRUE(waitUntil([&] { return probe->done; }));
        if (answer && probe->value)
            *answer = *probe->value;
        return errorTextOf(probe->error);
    }

    JsonValue crewOk(const QString& op, JsonValue arguments = JsonValue::object())
    {
        JsonValue answer;
        // For steps that must succeed. A refusal is reported with the operation's name, and the
        // caller then receives a default JsonValue.
        EXPECT_EQ(crewOutcome(op, std::move(arguments), &answer), QString()) << op.toStdString();
        return answer;
    }

    // One operation that the account's own program, signed in on another computer, sends: this
    // program, whoever is signed in here, hears nothing of it.
    JsonValue otherComputerCalls(const QString& uid, const QString& email, const QString& op, JsonValue arguments)
    {
        // The request is built by hand with a token issued for that uid, which bypasses
        // CrewAccessService and the account signed in here. The op travels among the arguments,
        // where the wrapped function looks for it.
        arguments.insert(QStringLiteral("op"), op);
        auto probe = startTask(callCallable(
            callableRequest(QStringLiteral("crewAccess"), arguments, server().issueIdToken(uid, email),
                            std::chrono::seconds(60)),
            CallableFailureTexts{QStringLiteral("timed out"), QStringLiteral("unreadable"), QStringLiteral("failed")}));
        EXPECT_TRUE(waitUntil([&] { return probe->done; }));
        EXPECT_EQ(errorTextOf(probe->error), QString()) << op.toStdString();
        return probe->value.value_or(JsonValue());
    }

    // The invitee accepts the one invitation waiting for him, on his own computer.
    void acceptElsewhere(const QString& uid, const QString& email)
    {
        const JsonValue invites = otherComputerCalls(uid, email, QStringLiteral("listInvites"), JsonValue::object())
                                      .value(QStringLiteral("invites"));
        // The id at index 0 is accepted without checking which boat it belongs to, so there must
        // be exactly one.
        ASSERT_EQ(invites.size(), 1);
        otherComputerCalls(uid, email, QStringLiteral("acceptInvite"),
                           crewObject({{"inviteId", invites.at(0).value(QStringLiteral("id"))}}));
    }

    JsonValue onBoat(JsonValue arguments = JsonValue::object())
    {
        // Useful only after createBoat has filled workspaceId.
        arguments.insert(QStringLiteral("boatId"), workspaceId);
        return arguments;
    }

    // Leaves the owner signed in.
    void inviteAndJoin(const QString& email, const char* firstName, const char* title)
    {
        // The owner must be signed in on entry, because the invitation is sent for the current
        // account. The invitee then signs in and accepts through CrewInvitations, so this takes
        // the program's own path, unlike acceptElsewhere.
        crewOk(QStringLiteral("invite"),
               onBoat(crewObject({{"email", email},
                                  {"role", "crew"},
                                  {"firstName", firstName},
                                  {"lastName", "Παπάς"},
                                  {"phone", "+30 690"},
                                  {"crewTitle", title},
                                  {"customCrewTitle", ""},
                                  {"permissions", crewObject({{"maintenance.read", true}})}})));
        signIn(email);
        auto pending = startTask(CrewInvitations::pendingInvites());
        ASSERT_TRUE(waitUntil([&] { return pending->done; }));
        // One pending invitation and no more, so front() is the one just sent.
        ASSERT_TRUE(pending->value && pending->value->size() == 1u) << errorTextOf(pending->error).toStdString();
        auto answered = startTask(
            CrewInvitations::respond(pending->value->front().value(QStringLiteral("id")).toString(), true));
        ASSERT_TRUE(waitUntil([&] { return answered->done; }));
        signIn(kCrewOwnerA);
    }

    void setMemberRights(const QString& uid, const char* rights)
    {
        // Replaces the whole permissions text and merges nothing, so a right left out of it is
        // lost. Nothing here tells an open screen about the change.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("UPDATE crew_members SET permissions = ? WHERE workspace_id = ? AND uid = ?"),
                       {QString::fromUtf8(rights), workspaceId, uid});
        });
    }

    std::vector<std::string> takeOps()
    {
        std::lock_guard lock(opLog->mutex);
        // Emptied in the same step under the lock, so two calls in a row never return the same
        // entry and none is lost between reading and clearing.
        return std::exchange(opLog->ops, {});
    }

    void failOp(const std::string& op)
    {
        std::lock_guard lock(opLog->mutex);
        opLog->failing.insert(op);
    }

    // The screen pushed by its route, once its first load has ended.
    CrewBoatScreen* openScreen(bool members, bool tasks)
    {
        const CrewBoatArguments arguments{crewObject({{"id", workspaceId}, {"name", "Αύρα"}}), members, tasks};
        auto* screen = qobject_cast<CrewBoatScreen*>(
            RootNavigator::instance().makeNamed(QLatin1String(routes::kCrewBoat), arguments.toMap()));
        EXPECT_TRUE(screen);
        // The pushed page's result is kept, so a test can wait for the screen to close and read
        // what it returned.
        closed = awaitInBackground(RootNavigator::instance().push(screen));
        // The load must be under way right after the push; otherwise settle would return at once
        // and hand over an unfilled screen.
        EXPECT_TRUE(screen->isLoading());
        settle(screen);
        return screen;
    }

    static void settle(CrewBoatScreen* screen)
    {
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        // The end of the load is not enough: queued events and deferred deletions must run too, so
        // that replaced widgets are gone before a test searches the children.
        QCoreApplication::processEvents();
        runDeferredDeletes();
    }

    // The visible cards of a section, each by its title.
    static std::vector<ListTile*> cards(QWidget* screen, const QString& prefix)
    {
        std::vector<ListTile*> found;
        for (ListTile* tile : screen->findChildren<ListTile*>()) {
            // isVisibleTo asks whether the tile would show if the screen did, so cards still count
            // while an editor covers the screen, and hidden ones do not.
            if (tile->objectName().startsWith(prefix) && tile->isVisibleTo(screen))
                found.push_back(tile);
        }
        // Sorted by object name as text, so a name ending in 10 comes before the same name ending
        // in 2.
        std::sort(found.begin(), found.end(),
                  [](ListTile* a, ListTile* b) { return a->objectName() < b->objectName(); });
        return found;
    }

    static ListTile* cardTitled(QWidget* screen, const QString& prefix, const QString& title)
    {
        for (ListTile* tile : cards(screen, prefix)) {
            if (tile->title() == title)
                return tile;
        }
        // Null when no visible card has that title. When several do, the first in name order wins.
        return nullptr;
    }

    // Typed key by key, Greek letters too (the test library's key clicks know ASCII only).
    static void typeText(QWidget* field, const QString& text)
    {
        for (const QChar letter : text) {
            // The key code is 0 and the letter travels as the event's text, which is what the
            // field inserts. One event is sent for each QChar, enough for Greek letters.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(field, &press);
        }
    }

    static QString errorCard(QWidget* screen)
    {
        auto* text = screen->findChild<QLabel*>(QStringLiteral("crewBoatErrorText"));
        // Empty when the label is missing as well as when it is hidden, so a test can compare with
        // an empty text to say that no error shows.
        return text && text->isVisibleTo(screen) ? text->text() : QString();
    }

    QString memberUid;
    QString captainUid;
    QString workspaceId;
    QWidget* home = nullptr;
    std::shared_ptr<CrewOpLog> opLog = std::make_shared<CrewOpLog>();
    // Null until openScreen has pushed a screen, and replaced by each later push.
    std::shared_ptr<Awaited<QVariant>> closed;
};

} // namespace pelorin::test
