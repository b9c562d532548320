#pragma once

#include "app/core/row.h"
#include "app/marine_services/marine_service_store.h"

#include <qcoro/qcorotask.h>

class QObject;

namespace pelorin {

class AccountDatabase;

// The marine services directory as the screens reach it, over the gateway they are given.
// Personal changes ask for the automatic backup; the seeding asks for none.
class MarineServiceRecords {
public:
    // Seeds the three catalogues in turn, each finished before the next, then reads the shown
    // entries by name. A failing catalogue stops the load; those before it keep their rows.
    static QCoro::Task<Rows> load(AccountDatabase& records);
    // Returns the new row id.
    static QCoro::Task<qint64> add(AccountDatabase& records, MarineServiceEntry entry);
    // Only a personal row changes; the number of rows changed.
    static QCoro::Task<int> update(AccountDatabase& records, qint64 id, MarineServiceEntry entry);
    static QCoro::Task<int> remove(AccountDatabase& records, qint64 id);
};

} // namespace pelorin
