/*
 * Gathers the rows the finances page shows from one database into a BoatFinancesData, and keeps
 * the user's picked company and boat consistent with it. The lists are read first, then each
 * charter is checked by itself so that a rejected row is noted instead of ending the load, and
 * index comes last because it stores positions in the finished lists. Whether the database is the
 * account's own decides if company data and bareboat uuids are read at all. settleSelection and
 * boatMissing work on the loaded data alone and need no database.
 */
#include "app/boat_finances/boat_finances_load.h"

#include "app/boat_finances/boat_finances_figures.h"

#include "app/boats/boat_store.h"
#include "app/charters/bareboat_details_store.h"
#include "app/charters/charter_legal_calculator.h"
#include "app/charters/charter_side_store.h"
#include "app/companies/company_ledger_store.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/core/errors.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/equipment_services/service_record_store.h"
#include "app/finance/boat_finances_money.h"
#include "app/finance/charter_payment_totals.h"
#include "app/finance/finance_source_store.h"
#include "app/maintenance/fuel_log_store.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

#include <algorithm>

namespace pelorin {

namespace {

// Keeps the first error only, in both languages. check can fail twice for one charter, first on
// its money and then on its hours, and the money error must survive the second failure.
void bflFail(CharterCheck& check, const AppError& error)
{
    if (!check.error.isEmpty())
        return;
    check.error = error.text();
    check.greekError = error.text(QStringLiteral("el"));
}

// Starts from the charters that have bareboat details, then lets the operating modes add or remove
// uuids. A charter with details and mode "crewed" ends up outside the set, one without details and
// mode "bareboat" ends up in it, and a mode that is null or anything else changes nothing. Either
// table may be absent, which simply adds no uuids.
QSet<QString> bflBareboatUuids(Database& db)
{
    QSet<QString> uuids;
    if (db.tableExists(QStringLiteral("bareboat_charter_details"))) {
        for (const Row& row : BareboatDetailsStore::charterUuids(db))
            uuids.insert(row.value(QStringLiteral("charter_uuid")).toText());
    }
    // In table order, so an explicit crewed mode wins over bareboat details.
    if (db.tableExists(QStringLiteral("charter_operating_modes"))) {
        for (const Row& row : CharterSideStore::operatingModes(db)) {
            const QString uuid = row.value(QStringLiteral("charter_uuid")).toText();
            const SqlValue& mode = row.value(QStringLiteral("mode"));
            if (mode.isText() && mode.toText() == QLatin1String("bareboat"))
                uuids.insert(uuid);
            else if (mode.isText() && mode.toText() == QLatin1String("crewed"))
                uuids.remove(uuid);
        }
    }
    return uuids;
}

// Fills the company list and the two maps from boat to company. insert replaces an earlier entry,
// so a boat linked twice keeps the last link, and name and id always come from the same link.
void bflReadCompanies(Database& db, BoatFinancesData& data)
{
    // Lets settleSelection tell an account with no companies from a load that read no company
    // data.
    data.companiesRead = true;
    data.companies = CompanyStore::list(db);
    const Rows links = CompanyLinkStore::boatLinksWithNames(db);
    for (const Row& link : links) {
        const qint64 boatId = link.value(QStringLiteral("boat_id")).toInt();
        data.companyNameByBoat.insert(boatId, link.value(QStringLiteral("name")).toText());
        data.companyIdByBoat.insert(boatId, link.value(QStringLiteral("company_id")).toInt());
    }
}

} // namespace

QCoro::Task<BoatFinancesData> BoatFinancesLoad::load(AccountDatabase& records)
{
    // A shared projection means the rows belong to someone else's boat. The flag is captured by
    // value because the read may run after this function has returned.
    const bool own = records.sharedProjection() == nullptr;
    return records.read([own](Database& db) { return read(db, own); });
}

BoatFinancesData BoatFinancesLoad::read(Database& db, bool ownDatabase)
{
    BoatFinancesData data;
    data.ownDatabase = ownDatabase;
    for (Boat& boat : BoatStore::all(db)) {
        // Boats without an id are dropped here, which is why later code can dereference boat.id()
        // without asking first.
        if (boat.id())
            data.boats.push_back(std::move(boat));
    }
    data.charters = FinanceSourceStore::allCharters(db);
    data.configs = BoatConfigStore::all(db);
    data.expenses = FinanceSourceStore::allBoatExpenses(db);
    if (ownDatabase) {
        data.companyExpenses = CompanyLedgerStore::allExpenses(db);
        data.bareboatCharterUuids = bflBareboatUuids(db);
    }
    // These tables may not exist in the database; the matching list then stays empty and the load
    // goes on.
    if (db.tableExists(QStringLiteral("service_history")))
        data.serviceHistory = ServiceRecordStore::allHistory(db);
    if (db.tableExists(QStringLiteral("charter_extra_receipts")))
        data.extraReceipts = CharterSideStore::allExtraReceipts(db);
    if (ownDatabase) {
        if (db.tableExists(QStringLiteral("owner_companies")))
            bflReadCompanies(db, data);
    }
    for (const Boat& boat : data.boats)
        data.fuelByBoat[*boat.id()] = FuelLogStore::list(db, *boat.id());
    // One check per charter in the same order, so charterChecks[i] belongs to charters[i]. Sorting
    // or filtering one list alone would break the pairing.
    data.charterChecks.reserve(data.charters.size());
    for (const Row& charter : data.charters)
        data.charterChecks.push_back(check(charter));
    // Has to follow the reads: the entries are positions in the lists above, and changing a list
    // afterwards makes them point at other rows.
    index(data);
    return data;
}

// Groups the rows by boat as positions with their year, without copying the rows. Both maps are
// cleared first, so a second call on the same data does not double the entries.
void BoatFinancesLoad::index(BoatFinancesData& data)
{
    data.rowsOfBoat.clear();
    data.companyExpensesOfBoat.clear();
    const QString boatColumn = QStringLiteral("boat_id");
    // Rows without an integer boat id belong to no boat.
    const auto boatOf = [&boatColumn](const Row& row) -> std::optional<qint64> {
        const SqlValue& boat = row.value(boatColumn);
        return boat.isInteger() ? std::optional<qint64>(boat.toInt()) : std::nullopt;
    };
    // The member pointer names the list of BoatRows to fill, so expenses and services share one
    // loop and differ only in their date column.
    const auto add = [&data, &boatOf](const Rows& rows, const QString& dateColumn,
                                      std::vector<BoatFinancesData::DatedRow> BoatFinancesData::BoatRows::*list) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (const std::optional<qint64> boat = boatOf(rows[i]))
                (data.rowsOfBoat[*boat].*list).push_back({i, BoatFinancesFigures::yearOf(rows[i].value(dateColumn))});
        }
    };
    const QString startColumn = QStringLiteral("start_date");
    const QString usageColumn = QStringLiteral("usage_type");
    for (std::size_t i = 0; i < data.charters.size(); ++i) {
        const Row& charter = data.charters[i];
        const std::optional<qint64> boat = boatOf(charter);
        if (!boat)
            continue;
        const SqlValue& start = charter.value(startColumn);
        const SqlValue& usage = charter.value(usageColumn);
        BoatFinancesData::CharterRow entry;
        entry.index = i;
        entry.year = BoatFinancesFigures::yearOf(start);
        // A missing usage counts as charter use, the same rule check applies before it works out
        // the hours.
        entry.charterUse = usage.isNull() || usage.toText() == QLatin1String("charter");
        entry.start = BoatFinancesFigures::dateOf(start);
        data.rowsOfBoat[*boat].charters.push_back(entry);
    }
    add(data.expenses, QStringLiteral("expense_date"), &BoatFinancesData::BoatRows::expenses);
    add(data.serviceHistory, QStringLiteral("service_date"), &BoatFinancesData::BoatRows::services);
    const QString dateColumn = QStringLiteral("expense_date");
    for (std::size_t i = 0; i < data.companyExpenses.size(); ++i) {
        const Row& expense = data.companyExpenses[i];
        // Company expenses name their boat by uuid, not by integer id, hence the separate map. A
        // row without a text uuid stays in companyExpenses but is listed under no boat.
        const SqlValue& uuid = expense.value(QStringLiteral("boat_uuid"));
        if (uuid.isText())
            data.companyExpensesOfBoat[uuid.toText()].push_back(
                {i, BoatFinancesFigures::yearOf(expense.value(dateColumn))});
    }
}

CharterCheck BoatFinancesLoad::check(const Row& charter)
{
    CharterCheck check;
    try {
        const CharterPaymentTotals totals(charter);
        // Built aside and assigned only after every amount has been worked out. If cleaningCost
        // throws, for example, check.money is not left with a gross and a fee but no costs.
        CharterCheck::Money money;
        money.gross = totals.gross();
        money.fee = totals.commission();
        money.costs = BoatFinancesMoney::costs(charter);
        money.cleaning = BoatFinancesMoney::cleaningCost(charter);
        money.receipts = totals.received();
        check.money = money;
    } catch (const AppError& error) {
        bflFail(check, error);
    }
    // Only charter use counts toward the legal charter days.
    const SqlValue& usage = charter.value(QStringLiteral("usage_type"));
    if (usage.isNull() || usage.toText() == QLatin1String("charter")) {
        // Tried even when the money was rejected, so a charter with a bad amount can still supply
        // its hours. Errors other than AppError are not caught and end the load.
        try {
            check.hours = legalCharterHours({charter});
        } catch (const AppError& error) {
            bflFail(check, error);
        }
    }
    return check;
}

// Settles the company first and the boat second, since the choice of a first boat depends on the
// company. Say company 3 is gone and boat 7 is linked to company 5: the company becomes 5 and boat
// 7 stays.
void BoatFinancesLoad::settleSelection(const BoatFinancesData& data, BoatFinancesSelection& selection)
{
    const auto hasBoat = [&data](std::optional<qint64> id) {
        return id
            && std::any_of(data.boats.begin(), data.boats.end(), [&](const Boat& boat) { return *boat.id() == *id; });
    };
    // With no company data there is nothing to filter by, and a company kept from another load
    // would hide boats.
    if (!data.companiesRead) {
        selection.companyId.reset();
    } else {
        const bool companyValid = selection.companyId
            && std::any_of(data.companies.begin(), data.companies.end(), [&](const Row& company) {
                                      return company.value(QStringLiteral("id")).toInt() == *selection.companyId;
                                  });
        if (!companyValid) {
            if (hasBoat(selection.boatId)) {
                const auto link = data.companyIdByBoat.constFind(*selection.boatId);
                selection.companyId = link == data.companyIdByBoat.cend() ? std::nullopt : std::optional<qint64>(*link);
            } else {
                selection.companyId = data.companies.empty()
                    ? std::nullopt
                    : std::optional<qint64>(data.companies.front().value(QStringLiteral("id")).toInt());
            }
        }
    }
    if (hasBoat(selection.boatId)) {
        // The boat shown stays; a company it is not under gives way to its own (none when unlinked).
        const auto link = data.companyIdByBoat.constFind(*selection.boatId);
        // Empty for an unlinked boat, which differs from any picked company. With boat 7 under
        // company 2 and company 5 picked, the pick turns to 2; with boat 7 unlinked it is cleared.
        const std::optional<qint64> own = link == data.companyIdByBoat.cend() ? std::nullopt
                                                                              : std::optional<qint64>(*link);
        if (selection.companyId && selection.companyId != own)
            selection.companyId = own;
        return;
    }
    // A boat that went stays picked: the page says it is missing rather than show another one.
    if (selection.boatId)
        return;
    // Reached only with no boat picked. The -1 stands for a boat without a link, and if no boat
    // fits the company the selection is left without a boat.
    for (const Boat& boat : data.boats) {
        if (!selection.companyId || data.companyIdByBoat.value(*boat.id(), -1) == *selection.companyId) {
            selection.boatId = *boat.id();
            return;
        }
    }
}

// False when no boat is picked at all: an empty selection is a different state from a picked id
// that is no longer loaded.
bool BoatFinancesLoad::boatMissing(const BoatFinancesData& data, const BoatFinancesSelection& selection)
{
    return selection.boatId && std::none_of(data.boats.begin(), data.boats.end(), [&](const Boat& boat) {
               return *boat.id() == *selection.boatId;
           });
}

} // namespace pelorin
