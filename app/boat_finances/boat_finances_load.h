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
    // Brings the picked company and boat in line with freshly loaded data without changing the
    // boat shown: a company that is gone, or that the picked boat is not under, gives way to
    // the boat's own company (a gone company to the first one when the boat is gone too); a
    // boat that is gone stays picked (boatMissing); with no boat picked, the first one the
    // company has is taken.
    static void settleSelection(const BoatFinancesData& data, BoatFinancesSelection& selection);
    // The picked boat is not among the loaded boats (deleted, or replaced by a restore).
    static bool boatMissing(const BoatFinancesData& data, const BoatFinancesSelection& selection);
};

} // namespace pelorin
