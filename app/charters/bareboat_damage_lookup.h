#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;

// Whether the bareboat check-out of a charter recorded damage, for the mark on its card. Reads
// only: a database that never had bareboat details answers false and gets no table.
class BareboatDamageLookup {
public:
    BareboatDamageLookup() = delete;

    static bool hasDamage(Database& db, const QString& charterUuid);
    static QCoro::Task<bool> hasBareboatDamage(AccountDatabase& records, QString charterUuid);
};

} // namespace pelorin
