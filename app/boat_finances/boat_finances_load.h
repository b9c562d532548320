#pragma once

#include "app/finance/boat_finances_data.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;

// The one load of the boat finances page: every row of every boat, read in one pass.
class BoatFinancesLoad {
public:
    BoatFinancesLoad() = delete;

    // Reads through the page's gateway (a shared boat's or the account's); any failure reaches
    // the caller.
    static QCoro::Task<BoatFinancesData> load(AccountDatabase& records);
    // The reads themselves. Outside the own database no company data is read or created, the
    // bareboat set stays empty and company expenses count nothing.
    static BoatFinancesData read(Database& db, bool ownDatabase);
    // Fills the rows of each boat from the lists of rows; read does it for its own lists.
    static void index(BoatFinancesData& data);
    // Money and charter time of one charter row, or the error that rejects it.
    static CharterCheck check(const Row& charter);
    // Brings the picked company and boat in line with freshly loaded data: a company that is
    // gone gives way to the picked boat's company (else the first one); a boat that is not
    // among the visible boats gives way to the first visible boat.
    static void settleSelection(const BoatFinancesData& data, BoatFinancesSelection& selection);
};

} // namespace pelorin
