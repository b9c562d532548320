#pragma once

namespace pelorin {

class Database;

// BEGIN IMMEDIATE on construction, explicit commit(), rollback in the destructor when not
// committed. Inside an enclosing transaction it becomes a savepoint, so nested work joins.
class Transaction {
public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();
    void rollback();
    Database& database() const { return m_db; }

private:
    Database& m_db;
    bool m_nested = false;
    bool m_done = false;
    int m_savepoint = 0;
};

} // namespace pelorin
