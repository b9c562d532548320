#pragma once

#include "app/store/account_database.h"
#include "app/core/row.h"
#include "tests/app/store/store_test.h"

#include <QString>
#include <functional>
#include <memory>

namespace pelorin {
class Database;
}

namespace pelorin::test {

// A signed-in account with its (in-memory) database, in the Athens time zone.
class MaintenanceTest : public StoreTest {
protected:
    void SetUp() override;

    AccountDatabase& service() { return AccountDatabase::instance(); }
    Database& db() { return *m_db; }

    // A boat row; returns its id.
    qint64 addBoat(const QString& name, const QString& vesselType = QString(), const QString& uuid = QString());
    // Every row of a table in id order, for before/after comparisons.
    Rows table(const QString& name);

private:
    Database* m_db = nullptr;
};

// Stands in for a shared boat's data layer: each change set is one transaction of the projection,
// which can be made to wait before its body runs, so that tests can hold change sets open.
class FakeSharedBoat {
public:
    FakeSharedBoat();
    ~FakeSharedBoat();

    AccountDatabase& service() { return *m_service; }
    Database& projection() { return *m_projection; }

    // Milliseconds of fake time each change set waits before its body runs.
    int delayMs = 0;
    Rows charterMeters;
    // "start"/"end" of each change set, in order.
    QStringList log;

private:
    QCoro::Task<> run(std::function<QCoro::Task<>(Database&)> body);

    std::unique_ptr<Database> m_projection;
    std::unique_ptr<AccountDatabase> m_service;
};

} // namespace pelorin::test
