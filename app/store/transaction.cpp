/*
 * Runs a scope of database work as a real transaction or, inside one already open, as a numbered
 * savepoint; m_done records that it ended, which makes the destructor's rollback a no-op.
 */
#include "app/store/transaction.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/store/database.h"

namespace pelorin {

namespace {
int nextSavepoint()
{
    static int counter = 0;
    return ++counter;
}
} // namespace

Transaction::Transaction(Database& db) : m_db(db)
{
    if (db.inTransaction()) {
        m_nested = true;
        m_savepoint = nextSavepoint();
        db.executeScript(QStringLiteral("SAVEPOINT sp%1").arg(m_savepoint));
    } else {
        // One prepared statement each, kept by the connection, for the begin and the commit.
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Rollback failed: ") + errorText(error));
    }
}

void Transaction::commit()
{
    if (m_done)
        throw StateError(QStringLiteral("Transaction already finished."));
    if (m_nested)
        m_db.executeScript(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_savepoint));
    else
        m_db.execute(QStringLiteral("COMMIT"));
    // Set after the statement, so a commit that throws leaves the destructor to roll back.
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // Set first, so a rollback that fails is not tried again by the destructor.
    m_done = true;
    if (m_nested) {
        m_db.executeScript(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_savepoint));
        // ROLLBACK TO undoes the work but keeps the savepoint open; RELEASE removes it.
        m_db.executeScript(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_savepoint));
    } else if (m_db.inTransaction()) {
        m_db.executeScript(QStringLiteral("ROLLBACK"));
    }
}

} // namespace pelorin
