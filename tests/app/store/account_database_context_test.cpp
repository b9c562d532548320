/*
 * Checks how a widget finds its database service: the lookup climbs the parent chain to the
 * nearest BoatDatabaseScope and uses the service that scope holds. With no scope, no widget or a
 * scope without a service, it falls back to the account instance. Comparing addresses proves which
 * service was returned.
 */
#include "app/boats/boat_database_scope.h"
#include "app/store/database.h"
#include "app/store/account_database_context.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/store/store_test.h"
#include "tests/support/task_result.h"

#include <QWidget>

using namespace pelorin;

namespace {

class AccountDatabaseContextTest : public test::StoreTest { };

TEST_F(AccountDatabaseContextTest, AScreenGetsTheServiceOfTheNearestScopeElseTheAccountInstance)
{
    Database outerProjection = Database::openInMemory();
    Database innerProjection = Database::openInMemory();
    const auto outerService = test::projectionService(outerProjection);
    const auto innerService = test::projectionService(innerProjection);

    // window > boat host (outer service) > screen > nested host > nested screen
    QWidget window;
    // Parenting decides both lookup and lifetime: the window deletes the whole tree, and the
    // services, declared earlier, outlive it.
    auto* boatHost = new QWidget(&window);
    auto* screen = new QWidget(boatHost);
    auto* nestedHost = new QWidget(screen);
    auto* nestedScreen = new QWidget(nestedHost);
    // A sibling of the boat host, so no scope lies on its way up to the window.
    auto* ownBoatScreen = new QWidget(&window);
    BoatDatabaseScope::place(boatHost, test::scopeFields(test::boatRecord(R"({"owner":true})"), outerService.get()));
    BoatDatabaseScope::place(nestedHost, test::scopeFields(test::boatRecord(R"({"owner":true})"), innerService.get()));

    EXPECT_EQ(&AccountDatabaseContext::of(ownBoatScreen), &AccountDatabase::instance());
    EXPECT_EQ(&AccountDatabaseContext::of(nullptr), &AccountDatabase::instance());
    EXPECT_EQ(&AccountDatabaseContext::of(screen), outerService.get());
    EXPECT_EQ(&AccountDatabaseContext::of(nestedScreen), innerService.get());
    // A shared boat's screen reaches its projection, never an account file.
    EXPECT_EQ(test::taskResult(AccountDatabaseContext::of(screen).databaseForTesting()), &outerProjection);

    // The nearest scope holds no service: the account instance, not the outer scope's.
    BoatDatabaseScope::place(nestedHost, test::scopeFields(test::boatRecord(R"({"owner":true})")));
    EXPECT_EQ(&AccountDatabaseContext::of(nestedScreen), &AccountDatabase::instance());
    EXPECT_EQ(&AccountDatabaseContext::of(screen), outerService.get());
}

} // namespace
