#pragma once

#include "app/core/read_heap.h"
#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// What typing the expenses of one result shares: the columns, looked up once, and the category
// codes met so far with their groups, so a code's text is made once for all its rows.
struct CompanyOverviewExpenseColumns {
    struct Code {
        QString code;
        int group = 0;
    };

    RowColumn uuid{QStringLiteral("uuid")};
    RowColumn date{QStringLiteral("expense_date")};
    RowColumn code{QStringLiteral("category_code")};
    RowColumn amount{QStringLiteral("amount_cents")};
    QHash<QByteArray, Code> codes; // by the code's stored bytes
};

// An expense row with the columns the overview reads, typed once as the row is kept. The row
// stays for what shows it whole (a tile, a report line).
struct CompanyOverviewExpense : Row {
    // Implicit: a list of rows is kept as a list of expenses.
    CompanyOverviewExpense(Row row);
    CompanyOverviewExpense(Row row, CompanyOverviewExpenseColumns& columns);

    QString uuid; // empty when NULL
    QString code; // category_code, empty when NULL
    int group = 0; // the code's group, as its place in CompanyExpenseCategoryInfo::groupCodes()
    qint64 amount = 0; // amount_cents
    // Of expense_date: what the year filter matches, the first four digits of a date that
    // begins with them and a hyphen: 2025 of "2025-x"; -1 otherwise.
    int leadingYear = -1;
    int year = -1; // of a date that begins with a day: 2025 of "2025-03-01"; -1 otherwise
    int month = -1; // of a date that begins with a month: 202503 of "2025-03"; -1 otherwise

private:
    void read(CompanyOverviewExpenseColumns& columns);
};

// A vehicle cost row (CompanyVehicleExpenses) with its date and money typed once.
struct CompanyOverviewVehicleCost : Row {
    CompanyOverviewVehicleCost(Row row);

    QString title;
    QString date;
    qint64 amount = 0; // amount_cents
    qint64 paid = 0; // paid_cents
    int leadingYear = -1; // as CompanyOverviewExpense's
    int year = -1;
    int month = -1;
};

// What the company expenses screen loaded for one company (or for the expenses of no company).
struct CompanyOverviewData {
    // In scope, newest first. A company's thousands fill blocks of huge pages where the system
    // has them, so filling them faults a few pages in rather than hundreds.
    std::vector<CompanyOverviewExpense, ReadBlockAllocator<CompanyOverviewExpense>> expenses;
    std::vector<CompanyOverviewVehicleCost> vehicleExpenses; // the company's vehicle cost rows
    Rows categoryRows; // every category row, by Greek name
    QHash<QString, qint64> paidByExpense; // expense uuid to its active payments
    qint64 total = 0; // amounts in scope, no filters
    qint64 paid = 0; // payments in scope, no filters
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
    std::vector<const Row*> expenses; // filtered, in order
    std::vector<const CompanyOverviewVehicleCost*> vehicleRows; // filtered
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

    static CompanyOverview derive(const CompanyOverviewData& data, const CompanyOverviewFilters& stored,
                                  int currentYear, const QString& language);
    // The active payments of the expense, 0 when it has none.
    static qint64 paidOf(const CompanyOverviewData& data, const Row& expense);
    static qint64 paidOf(const CompanyOverviewData& data, const CompanyOverviewExpense& expense);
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
