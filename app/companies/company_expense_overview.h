#pragma once

#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// What the company expenses screen loaded for one company (or for the expenses of no company).
struct CompanyOverviewData {
    Rows expenses;        // in scope, newest first
    Rows vehicleExpenses; // the company's vehicle cost rows
    Rows categoryRows;    // every category row, by Greek name
    QHash<QString, qint64> paidByExpense; // expense uuid to its active payments
    qint64 total = 0; // amounts in scope, no filters
    qint64 paid = 0;  // payments in scope, no filters
    int unassignedCount = 0; // expenses that belong to no company, whatever the scope
};

// The four filters as stored: "all" or a value.
struct CompanyOverviewFilters {
    QString year = QStringLiteral("all");
    QString month = QStringLiteral("all");
    QString category = QStringLiteral("all");
    QString status = QStringLiteral("all");
};

enum class CompanyPaymentStatus { Paid, Partial, Unpaid };

// Integer cents.
struct CompanyOverviewTotals {
    qint64 companyCharged = 0;
    qint64 companyPaid = 0;
    qint64 vehicleCharged = 0;
    qint64 vehiclePaid = 0;
    QHash<QString, qint64> perGroup;

    qint64 total() const { return companyCharged + vehicleCharged; }
    qint64 paid() const { return companyPaid + vehiclePaid; }
    // Negative when payments exceed the charges.
    qint64 outstanding() const { return total() - paid(); }
};

// The overview as drawn from the data and the stored filters; derived on every redraw. The
// rows point into the data, which must outlive it. Its sums cannot overflow: the load checked
// the totals they are part of.
struct CompanyOverview {
    QStringList yearOptions;
    QStringList monthOptions;
    QStringList categoryOptions;
    // A stored year, month or category not offered counts as "all"; the status as stored.
    CompanyOverviewFilters effective;
    QHash<QString, QString> names; // code to display name
    std::vector<const Row*> expenses;    // filtered, in order
    std::vector<const Row*> vehicleRows; // filtered
    CompanyOverviewTotals totals;
    QStringList groupCards; // the category rows' group codes, in row order
    QStringList groupTiles; // those the category filter lets through
    bool vehicleTile = false;
    std::vector<const Row*> unknownCategory; // filtered expenses whose code names no row

    // The filtered expenses of one group, in order.
    std::vector<const Row*> expensesOf(const QString& group) const;
};

// The company expenses overview: options, effective filters, filtering, totals and names, as
// the screen and the company expenses report draw them. Dates compare as stored texts.
class CompanyExpenseOverview {
public:
    CompanyExpenseOverview() = delete;

    static CompanyOverview derive(const CompanyOverviewData& data, const CompanyOverviewFilters& stored, int currentYear,
                                  const QString& language);
    // The active payments of the expense, 0 when it has none.
    static qint64 paidOf(const CompanyOverviewData& data, const Row& expense);
    static CompanyPaymentStatus status(qint64 amount, qint64 paid);
    // Whether an amount with its paid part passes the payment filter ("all" passes everything).
    static bool statusPasses(const QString& status, qint64 amount, qint64 paid);
    // The name of a category code: the vocabulary's, else the row's stored one, else the code.
    static QHash<QString, QString> names(const Rows& categoryRows, const QString& language);
    // The per-group tiles in a row: three from 660 logical pixels of width, else two.
    static int tilesPerRow(int availableWidth);
    // "Showing 3 / 12".
    static QString countLine(const CompanyOverview& overview, const CompanyOverviewData& data, const QString& language);
};

} // namespace pelorin
