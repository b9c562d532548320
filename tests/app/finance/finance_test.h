#pragma once

#include "app/store/row.h"
#include "tests/app/store/store_test.h"

#include <QString>
#include <functional>

namespace pelorin {
class Database;
class DatabaseService;
} // namespace pelorin

namespace pelorin::test {

// A signed-in account with its database open (in memory), and helpers to look at what an operation left.
class FinanceTest : public StoreTest {
protected:
    void SetUp() override;

    DatabaseService& service();
    Database& db() { return *m_db; }

    // A boat row; returns its id.
    qint64 addBoat(const QString& uuid);
    // Every row of the table, in id or key order, to compare before and after a failure.
    Rows snapshot(const QString& table);

private:
    Database* m_db = nullptr;
};

// The text of the error the work throws, empty when it throws nothing.
QString errorOf(const std::function<void()>& work);

} // namespace pelorin::test
