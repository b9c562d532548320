#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace pelorin {

// What one charter row gives the finance page, worked out once per load. A row that its money
// or its charter time rejects keeps the error's text and is left out of the figures it breaks.
struct CharterCheck {
    struct Money {
        qint64 gross = 0, fee = 0, costs = 0, cleaning = 0, receipts = 0;
        // What the charter leaves after commission and costs, what the owner holds of it so
        // far, and what the customer still owes. Taken wide, so no difference wraps around.
        __int128 net() const { return __int128(gross) - fee - costs; }
        __int128 ownerNet() const { return __int128(receipts) - fee - costs; }
        __int128 customerBalance() const { return __int128(gross) - receipts; }
    };
    std::optional<Money> money;
    std::optional<qint64> hours;
    QString error; // empty for a sound row
    QString greekError; // the same error for a Greek page
};

// Every row the boat finances page reads, of every boat, as one load left them. The page picks
// year, boat, company and receipt type from these in memory, so changing them never reloads.
struct BoatFinancesData {
    std::vector<Boat> boats; // by name, case-insensitively; each with an id
    Rows charters; // newest start date first
    std::vector<CharterCheck> charterChecks; // one per charter, in the same order
    QSet<QString> bareboatCharterUuids;
    Rows configs;
    Rows expenses; // newest expense date first
    Rows companyExpenses;
    Rows serviceHistory;
    Rows extraReceipts;
    QHash<qint64, QString> companyNameByBoat;
    QHash<qint64, qint64> companyIdByBoat;
    Rows companies; // by name, case-insensitively
    std::map<qint64, Rows> fuelByBoat;
    // Where each boat's charters, expenses and services stand in the lists above, and each
    // boat uuid's company expenses, so that a boat's figures read only their own rows; with what
    // every selection asks of a row typed once.
    struct DatedRow {
        std::size_t index = 0;
        std::optional<int> year; // the year its date text begins with, as in "2024-…"
    };
    struct CharterRow : DatedRow {
        bool charterUse = false; // usage_type NULL or "charter"
        std::optional<QDate> start; // a start_date that begins with a valid yyyy-MM-dd
    };
    struct BoatRows {
        std::vector<CharterRow> charters;
        std::vector<DatedRow> expenses, services;
    };
    QHash<qint64, BoatRows> rowsOfBoat;
    QHash<QString, std::vector<DatedRow>> companyExpensesOfBoat;
    // The account's own database (not a shared boat's projection).
    bool ownDatabase = true;
    // The companies were read: the own database holds the companies table.
    bool companiesRead = false;
};

// What the user picked on the page; it outlives every reload.
struct BoatFinancesSelection {
    std::optional<qint64> boatId;
    int year = 0;
    QString receiptFilter = QStringLiteral("all"); // "all", "invoice" or "receipt"
    std::optional<qint64> companyId;
};

} // namespace pelorin
