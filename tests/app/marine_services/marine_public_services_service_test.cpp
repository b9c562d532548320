/*
 * Checks that listing the public services gathers page after page into one complete list, and that
 * unpublished entries reach administrators only. One entry is saved through the service and then
 * multiplied directly in the server's database, so that the rows copy a properly saved one.
 */
#include "app/marine_services/marine_public_services_service.h"
#include "app/store/database.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The public services of pelorin-cloud, with admiral@example.com as its administrator.
class MarinePublicServicesServiceTest : public test::CloudFixture {
protected:
    cloud::StandinSettings standinSettings() const override
    {
        cloud::StandinSettings settings;
        settings.adminEmails = {QStringLiteral("admiral@example.com")};
        return settings;
    }
    static QStringList names(const std::vector<JsonValue>& items)
    {
        QStringList out;
        for (const JsonValue& item : items)
            out << item.value(QStringLiteral("name")).toString();
        return out;
    }
};

} // namespace

// More entries than the function answers at once, every third unpublished: the list holds every
// one the reader may see, in the function's order, read page after page.
TEST_F(MarinePublicServicesServiceTest, TheListHoldsEveryPageOfEntries)
{
    signIn(QStringLiteral("admiral@example.com"));
    const MarinePublicServicesService service;
    JsonValue item = JsonValue::object();
    item.insert(QStringLiteral("name"), QStringLiteral("seed"));
    test::taskResult(service.save(item));
    server().service().store().inTransaction([](Database& db) {
        // The recursion counts n from 0 to 1199 and joins each number to the single seed row,
        // making 1200 entries. Every n divisible by 3 is unpublished, which leaves 800 published.
        db.execute(QStringLiteral(
            "WITH RECURSIVE copies(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM copies WHERE n < 1199)"
            " INSERT INTO marine_public_services (id, name, category, region, city, address, phone, email, website,"
            " vhf, description, active, created_ms, updated_ms) SELECT 'copy' || n, printf('Port %04d', n), category,"
            " region, city, address, phone, email, website, vhf, description, n % 3 <> 0, created_ms, updated_ms"
            " FROM marine_public_services, copies WHERE name = 'seed'"));
        // The seed would otherwise appear in the list as an entry the expected names do not hold.
        db.execute(QStringLiteral("DELETE FROM marine_public_services WHERE name = 'seed'"));
    });
    QStringList every;
    QStringList published;
    for (int n = 0; n < 1200; ++n) {
        // Padded to four digits like the SQL's %04d, so 7 gives "Port 0007" and the order by text
        // matches the order by number.
        every << QStringLiteral("Port %1").arg(n, 4, 10, QLatin1Char('0'));
        if (n % 3 != 0)
            published << every.back();
    }
    EXPECT_EQ(names(test::taskResult(service.list())), every);
    // The same service object is used again: what it lists follows the account signed in at the
    // time of the call.
    signIn(QStringLiteral("sailor@example.com"));
    EXPECT_EQ(names(test::taskResult(service.list())), published);
}
