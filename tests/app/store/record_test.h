#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"
#include "tests/app/store/store_test.h"

#include <QStringList>

namespace pelorin {
class Database;
class AccountDatabase;
} // namespace pelorin

namespace pelorin::test {

// An account signed in with a matching drive token; the drive backup queue is a counter, so
// tests see which operations requested an automatic backup once fake time moves on.
class RecordTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static AccountDatabase& service();
    static Database& database();

    // Moves fake time past the debounce; answers how many backups ran since the last call.
    int backupsAfterDebounce();

    int m_backups = 0;
    int m_backupsSeen = 0;
};

// A boat as the set-up screen would build it.
Boat sampleBoat(const QString& name, std::optional<qint64> id = std::nullopt);

// Inserts a row, filling each required column the overrides leave out with a value of its
// declared kind (texts are unique). Returns the new rowid.
qint64 addRow(Database& db, const QString& table, const Row& overrides);

} // namespace pelorin::test
