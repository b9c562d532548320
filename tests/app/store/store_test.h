#pragma once

#include "tests/support/test_environment.h"

#include <QString>
#include <memory>

namespace pelorin {
class Database;
}

namespace pelorin::test {

// A fresh data folder, nobody signed in and no cached account database, before and after.
class StoreTest : public TestEnvironment {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path for a loose database file inside the test's folder.
    QString filePath(const QString& name) const;
};

// One boat and one fuel record, which every version of the schema holds.
void addFixtureRows(Database& db);

// Takes away, newest first, what the version steps introduced after `version` (up to and
// including `upTo`) add to a database of schema `upTo`, and stores `version`: the database is
// then as that older version left it.
void takeAwaySteps(Database& db, int version, int upTo = 36);

// A new in-memory copy of db.
std::unique_ptr<Database> copyDatabase(Database& db);
// Writes db to a new file in one go (cheaper than building the file statement by statement).
void saveAs(Database& db, const QString& path);

} // namespace pelorin::test
