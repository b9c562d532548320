#pragma once

#include "app/boat_finances/financial_summary_figures.h"

#include <QByteArray>
#include <QString>

namespace pelorin {

// The financial summary as a PDF: the seven totals and one line per boat, set in Noto Sans on
// A4 pages with "PELORIN" at the head of every page and no page numbers.
class FinancialSummaryReport {
public:
    struct File {
        QByteArray bytes;
        QString fileName;
    };

    FinancialSummaryReport() = delete;

    // Throws the font asset's error when a face is missing.
    static File build(const QString& companyLabel, int year, int month, const FinancialSummaryTotals& totals,
                      const std::vector<FinancialBoatSummary>& boats, const QString& language);

    // The company's name, or "All vessels" without a company.
    static QString companyLabel(const FinancialSummary& summary, const QString& language);
    // "All years", "2024" or "03/2024".
    static QString periodText(int year, int month, const QString& language);
    // "Pelorin_FinancialSummary_2024.pdf", "Pelorin_FinancialSummary_all.pdf": never the month.
    static QString fileName(int year);
    static QString emailBody(const QString& companyLabel, int year, int month, const QString& language);
    static QString emailSubject(const QString& companyLabel, const QString& language);
};

} // namespace pelorin
