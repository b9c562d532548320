/*
 * Checks how a shared boat's scope is placed on a host widget, found from the objects below it,
 * replaced and refused. A look-up climbs the parents to the nearest host with a scope, and a page
 * still without a parent continues from the place it is being made for. Placing again swaps the
 * scope at once and returns whether users must be notified, while the old object may live until
 * deferred deletes run. Work started through a replaced scope still has to finish with its own
 * captured data.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/construction_parent.h"
#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class BoatDatabaseScopeTest : public test::TestEnvironment { };

int scopesOn(const QObject& host)
{
    // Counts direct children only, so a scope on a host nested further down isn't included.
    return int(host.findChildren<BoatDatabaseScope*>(QString(), Qt::FindDirectChildrenOnly).size());
}

void runDeferredDeletes()
{
    // deleteLater only posts an event, and no event loop runs in these tests to deliver it. The
    // null receiver covers the pending deletes of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BoatDatabaseScopeTest, TheNearestScopeAboveAContextWins)
{
    // window > outer host (scope A) > pages > inner host (scope B) > screen > field
    QWidget window;
    auto* outerHost = new QWidget(&window);
    auto* pages = new QWidget(outerHost);
    auto* outerScreen = new QWidget(pages);
    auto* innerHost = new QWidget(pages);
    auto* screen = new QWidget(innerHost);
    auto* field = new QWidget(screen);
    auto* helper = new QObject(field);
    // A sibling of the outer host, so it shares the window with both scopes but lies under
    // neither.
    auto* elsewhere = new QWidget(&window);

    // Records are compared as shared pointers, so the checks below ask for this very object and
    // not for equal content.
    const auto recordA = test::boatRecord(R"({"owner":true,"localBoatUuid":"a"})");
    const auto recordB = test::boatRecord(R"({"owner":false,"permissions":{}})");
    BoatDatabaseScope::place(outerHost, test::scopeFields(recordA));
    BoatDatabaseScope::place(innerHost, test::scopeFields(recordB));

    // A host belongs to its own scope, and a plain QObject such as helper finds it through its
    // parents too.
    for (const QObject* context : {static_cast<const QObject*>(innerHost), static_cast<const QObject*>(screen),
                                   static_cast<const QObject*>(field), static_cast<const QObject*>(helper)}) {
        ASSERT_NE(BoatDatabaseScope::maybeOf(context), nullptr);
        EXPECT_EQ(BoatDatabaseScope::maybeOf(context)->boatRecord(), recordB);
    }
    for (const QObject* context : {static_cast<const QObject*>(outerHost), static_cast<const QObject*>(pages),
                                   static_cast<const QObject*>(outerScreen)}) {
        ASSERT_NE(BoatDatabaseScope::maybeOf(context), nullptr);
        EXPECT_EQ(BoatDatabaseScope::maybeOf(context)->boatRecord(), recordA);
    }
    // Look-ups go upwards only: the window has a scope below it but none above.
    EXPECT_EQ(BoatDatabaseScope::maybeOf(&window), nullptr);
    EXPECT_EQ(BoatDatabaseScope::maybeOf(elsewhere), nullptr);
    EXPECT_EQ(BoatDatabaseScope::maybeOf(nullptr), nullptr);

    // Look-ups follow the tree as it is now: a screen moved out of the shared boat leaves it.
    screen->setParent(elsewhere);
    EXPECT_EQ(BoatDatabaseScope::maybeOf(field), nullptr);
    // The screen was made under the inner host, yet it now answers with record A, so no earlier
    // result may be kept.
    screen->setParent(outerScreen);
    EXPECT_EQ(BoatDatabaseScope::maybeOf(field)->boatRecord(), recordA);
}

TEST_F(BoatDatabaseScopeTest, APageBeingMadeLooksWhereItIsMadeForOnce)
{
    // window > stack (the page stack, with a parent of its own, as the program's root has)
    QWidget window;
    // With no scope the walk goes from the page to the stack and on to the window, which has no
    // parent either. Continuing from the stack a second time would repeat that for ever, so the
    // jump may be made only once.
    auto* stack = new QWidget(&window);
    QWidget page; // still without a parent, as while its constructor runs
    {
        const ConstructionParent::Scope placing(stack);
        // No scope anywhere: nothing, and no endless walk between the page and its stack.
        EXPECT_EQ(BoatDatabaseScope::maybeOf(&page), nullptr);
    }
    const auto record = test::boatRecord(R"({"owner":true})");
    BoatDatabaseScope::place(&window, test::scopeFields(record));
    {
        const ConstructionParent::Scope placing(stack);
        // The scope sits on the window, so it is reached only by going from the page to the stack
        // and then up.
        ASSERT_NE(BoatDatabaseScope::maybeOf(&page), nullptr);
        EXPECT_EQ(BoatDatabaseScope::maybeOf(&page)->boatRecord(), record);
    }
    // The placing object is gone and the page still has no parent, so nothing leads to the window
    // any more.
    EXPECT_EQ(BoatDatabaseScope::maybeOf(&page), nullptr);
}

TEST_F(BoatDatabaseScopeTest, ReplacingAScopeNotifiesOnlyForAnotherRecordOrService)
{
    QWidget host;
    auto* screen = new QWidget(&host);
    auto record = test::boatRecord(R"({"permissions":{"documents.read":true}})");
    Database projectionA = Database::openInMemory();
    Database projectionB = Database::openInMemory();
    // The services refer to the databases, so they are declared after them and destroyed before
    // them.
    const auto ownedA = test::projectionService(projectionA);
    const auto ownedB = test::projectionService(projectionB);
    AccountDatabase* serviceA = ownedA.get();
    AccountDatabase* serviceB = ownedB.get();

    EXPECT_TRUE(BoatDatabaseScope::place(&host, test::scopeFields(record, serviceA))) << "first placement";
    // A QPointer turns null when its object is deleted, which shows below that the replaced scope
    // was really freed.
    QPointer<BoatDatabaseScope> first = BoatDatabaseScope::maybeOf(screen);

    auto sameRecordNewCallbacks = test::scopeFields(record, serviceA);
    sameRecordNewCallbacks.rowExists = [](const QString&, const QString&, const JsonValue&) { return true; };
    // New callbacks alone don't call for a notification, but they must take effect: rowExists
    // answers true below, where the first scope said false.
    EXPECT_FALSE(BoatDatabaseScope::place(&host, std::move(sameRecordNewCallbacks)));
    BoatDatabaseScope* second = BoatDatabaseScope::maybeOf(screen);
    EXPECT_NE(second, first.data()) << "the previous scope leaves the look-ups at once";
    EXPECT_TRUE(second->rowExists("document_records", "document_key", "insurance"));
    // Already one before the deferred deletes run, so a replaced scope may not stay a child of its
    // host.
    EXPECT_EQ(scopesOn(host), 1);
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull());

    // Equal content in another object still counts as a new record, because identity decides and
    // not the values.
    const auto equalCopy = std::make_shared<const JsonValue>(*record);
    EXPECT_TRUE(BoatDatabaseScope::place(&host, test::scopeFields(equalCopy, serviceA))) << "new record object";
    EXPECT_TRUE(BoatDatabaseScope::place(&host, test::scopeFields(equalCopy, serviceB))) << "other service";
    // Going from a service to none is a change; the same placement repeated on the next line is
    // not.
    EXPECT_TRUE(BoatDatabaseScope::place(&host, test::scopeFields(equalCopy, nullptr))) << "service removed";
    EXPECT_FALSE(BoatDatabaseScope::place(&host, test::scopeFields(equalCopy, nullptr)));
    EXPECT_EQ(scopesOn(host), 1);
    EXPECT_EQ(BoatDatabaseScope::maybeOf(screen)->boatRecord(), equalCopy);
}

TEST_F(BoatDatabaseScopeTest, AnIncompleteScopeIsRefusedAndLeavesThePreviousInPlace)
{
    QWidget host;
    const auto record = test::boatRecord(R"({"owner":true})");
    BoatDatabaseScope::place(&host, test::scopeFields(record));

    struct Case {
        const char* name;
        BoatDatabaseScope::Fields fields;
    };
    // Each case spoils one field of otherwise complete ones. The service is null in all of them
    // and in the accepted scope above, so a missing service is no reason for refusal.
    std::vector<Case> cases;
    cases.push_back({"no record", test::scopeFields(nullptr)});
    cases.push_back({"record not a map", test::scopeFields(test::boatRecord(R"([{"owner":true}])"))});
    cases.push_back({"no reload", test::scopeFields(record)});
    cases.back().fields.reload = nullptr;
    cases.push_back({"no row test", test::scopeFields(record)});
    cases.back().fields.rowExists = nullptr;
    cases.push_back({"no attachments", test::scopeFields(record)});
    cases.back().fields.attachments = nullptr;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(BoatDatabaseScope::place(&host, std::move(c.fields)), ArgumentError);
        // The fields have to be checked before the previous scope is touched, or a refused
        // placement would leave the host with none.
        EXPECT_EQ(scopesOn(host), 1);
        EXPECT_EQ(BoatDatabaseScope::maybeOf(&host)->boatRecord(), record);
    }
    EXPECT_THROW(BoatDatabaseScope::place(nullptr, test::scopeFields(record)), ArgumentError);
}

TEST_F(BoatDatabaseScopeTest, CallbacksOutliveTheScopeThatStartedThem)
{
    QWidget host;
    // Declared after its parent, so it is destroyed first and takes itself off the host's children
    // before the host deletes them.
    QWidget screen(&host);
    auto log = std::make_shared<QStringList>();
    auto fields = test::scopeFields(test::boatRecord(R"({"owner":true})"));
    // A coroutine lambda's captures live in the lambda object and not in the coroutine's frame.
    // Reading tag after the delay therefore works only if the started task keeps the callback
    // alive once the scope is gone.
    fields.reload = [tag = QStringLiteral("reloaded boat-7"), log]() -> QCoro::Task<> {
        co_await TimerSource::instance().delay(100ms);
        log->append(tag);
    };
    // The key arrives by reference and is read after the delay, when the temporary passed below no
    // longer exists, so the scope has to hold its own copy until the task ends.
    fields.attachments = [tag = QStringLiteral("attachments of "), log](QWidget* asking,
                                                                        const QString& key) -> QCoro::Task<> {
        co_await TimerSource::instance().delay(100ms);
        log->append(tag + key + QStringLiteral(" for ") + asking->objectName());
    };
    screen.setObjectName(QStringLiteral("documentDetails"));
    BoatDatabaseScope::place(&host, std::move(fields));
    // Used only to start the two tasks; the pointer is dangling after the deferred deletes below.
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(&screen);

    bool reloaded = false;
    bool offered = false;
    // The task and the flag are parameters and not captures, because this lambda is a temporary
    // that ends with the statement while its coroutine is still waiting.
    [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(scope->reload(), reloaded);
    [](QCoro::Task<> task, bool& done) -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }(scope->attachments(&screen, QStringLiteral("insurance")), offered);

    // The shared boat's screen rebuilds while both are waiting.
    BoatDatabaseScope::place(&host, test::scopeFields(test::boatRecord(R"({"owner":true})")));
    // Frees the replaced scope while both tasks still wait, so they resume without it.
    runDeferredDeletes();
    time().advance(100ms);

    ASSERT_TRUE(test::waitUntil([&] { return reloaded && offered; }));
    // The texts come from the first scope's callbacks, not from the replacement's, which do
    // nothing. Both delays are equal, so the reload, started first, is logged first.
    EXPECT_EQ(*log,
              QStringList(
                  {QStringLiteral("reloaded boat-7"), QStringLiteral("attachments of insurance for documentDetails")}));
}

} // namespace
