#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Database;

// A boat a company expense may concern.
struct CompanyExpenseBoat {
    QString uuid;
    QString name;
};

// The boats the company expense form offers, from the signed-in account's own database.
class CompanyExpenseBoats {
public:
    CompanyExpenseBoats() = delete;

    // By name; boats without a uuid are left out.
    static QCoro::Task<QList<CompanyExpenseBoat>> load();
    static QList<CompanyExpenseBoat> read(Database& db);
};

} // namespace pelorin
