#pragma once

#include "app/core/row.h"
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

// The text of the error the work throws, empty when it throws nothing.
QString errorOf(const std::function<void()>& work);

} // namespace pelorin::test
