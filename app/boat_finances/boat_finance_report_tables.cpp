/*
 * Turns figures that are already worked out into tables of plain text for the finance report.
 * Nothing is added up here: amounts arrive as cents and leave through Money::wideText, and stored
 * columns pass through reportTableText. The overview is a fixed list of label and amount pairs,
 * while charters and expenses walk their year's lines in the order given and write one row for
 * each.
 */
#include "app/boat_finances/boat_finance_report_tables.h"

#include "app/boat_finances/boat_finances_figures.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_expense_choices.h"

namespace pelorin {

namespace {

QString reportTableText(const Row& row, const char* column)
{
    // A null column becomes an empty cell, so the row keeps its width and later cells stay under
    // their own headings.
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

} // namespace

std::vector<QStringList> BoatFinanceReportTables::overview(const BoatFinancesFigures& figures, const QString& language)
{
    const FinanceOverview& o = figures.overview;
    const auto money = [](qint64 cents) { return Money::wideText(cents); };
    // The order here is the order in the report. The cleaning row is labelled as already included
    // in costs, so adding up the EUR column by hand would count that money twice.
    return {
        {QStringLiteral("Metric"), QStringLiteral("EUR")},
        {QStringLiteral("Gross"), money(o.gross)},
        {QStringLiteral("Commission"), money(o.commission)},
        {QStringLiteral("Direct charter costs"), money(o.directCosts)},
        {pickText(language, "Συνεργείο καθαρισμού (εντός εξόδων)", "Cleaning service (included in costs)"),
         money(o.breakdown[FinanceOverview::Cleaning])},
        {QStringLiteral("Boat expenses"), money(o.boatExpenses)},
        {QStringLiteral("Maintenance & service"), money(o.services)},
        {QStringLiteral("Company expenses"), money(o.companyExpenses)},
        {QStringLiteral("Net"), money(o.net)},
        {QStringLiteral("Received"), money(o.received)},
    };
}

std::vector<QStringList> BoatFinanceReportTables::charters(const BoatFinancesFigures& figures, const QString& language)
{
    std::vector<QStringList> rows{{QStringLiteral("Date"), QStringLiteral("Client"), QStringLiteral("Gross EUR"),
                                   QStringLiteral("Commission EUR"), QStringLiteral("Costs EUR"),
                                   pickText(language, "Καθαρισμός (εντός εξόδων)", "Cleaning (included in costs)"),
                                   QStringLiteral("Received EUR")}};
    // One more than the charters, for the heading row: 12 charters reserve room for 13 rows.
    rows.reserve(figures.yearCharters.size() + 1);
    for (const CharterLine& line : figures.yearCharters) {
        QStringList row{reportTableText(*line.row, "start_date"), reportTableText(*line.row, "customer_name")};
        if (line.money) {
            const CharterCheck::Money& m = *line.money;
            // The order must match the headings: fee falls under "Commission EUR" and receipts
            // under "Received EUR". Two texts and five amounts fill the seven columns.
            for (const qint64 amount : {m.gross, m.fee, m.costs, m.cleaning, m.receipts})
                row << Money::wideText(amount);
        } else {
            // Five blanks stand in for the five amounts above. A new amount column needs a change
            // to the headings, the list of amounts and this count together.
            for (int i = 0; i < 5; ++i)
                row << QString();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<QStringList> BoatFinanceReportTables::expenses(const BoatFinancesFigures& figures, const QString& language)
{
    std::vector<QStringList> rows{
        {QStringLiteral("Date"), QStringLiteral("Title"), QStringLiteral("Category"), QStringLiteral("Amount EUR")}};
    rows.reserve(figures.yearExpenses.size() + 1);
    for (const ExpenseLine& line : figures.yearExpenses) {
        // The category is stored as a code and shown as its label in the report's language; date
        // and title go out as stored.
        rows.push_back({reportTableText(*line.row, "expense_date"), reportTableText(*line.row, "title"),
                        BoatExpenseChoices::categoryLabel(reportTableText(*line.row, "category"), language),
                        line.amount ? Money::wideText(*line.amount) : QString()});
    }
    return rows;
}

} // namespace pelorin
