#pragma once

#include "app/core/row.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"
#include "tests/app/store/record_test.h"

#include <QString>
#include <functional>

namespace pelorin::test {

// A signed-in account whose database lives in memory (the same schema and operations without
// a file's syncs), with the automatic backups counted as the record tests count them.
class FinanceTest : public RecordTest {
protected:
    void SetUp() override;

    Database& db() { return *m_db; }

    // A boat row; returns its id.
    qint64 addBoat(const QString& uuid);
    // Every row of the table in rowid order, to compare before and after a failure.
    Rows snapshot(const QString& table);

private:
    Database* m_db = nullptr;
};

// Stands in for the shared-boat data layer: each transaction commits on the projection.
class FakeSharedBoatData {
public:
    explicit FakeSharedBoatData(Database& projection) : m_projection(projection) { }

    SharedBoatHooks hooks()
    {
        return SharedBoatHooks{
            [this](std::function<QCoro::Task<>(Database&)> body) { return run(std::move(body)); }, {}, {}, {}};
    }

private:
    QCoro::Task<> run(std::function<QCoro::Task<>(Database&)> body)
    {
        Transaction transaction(m_projection);
        co_await body(m_projection);
        transaction.commit();
    }

    Database& m_projection;
};

// The text of the error the work throws, empty when it throws nothing.
QString errorOf(const std::function<void()>& work);

} // namespace pelorin::test
