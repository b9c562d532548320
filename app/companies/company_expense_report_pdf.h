#pragma once

#include "app/companies/company_expense_report.h"

#include <QByteArray>
#include <QString>

namespace pelorin {

// The company expenses report laid out as a PDF.
class CompanyExpenseReportPdf {
public:
    CompanyExpenseReportPdf() = delete;

    // The report as PDF bytes in Noto Sans. Throws the font asset's error when a face is missing.
    static QByteArray render(const CompanyReportContent& content, const QString& language);
};

} // namespace pelorin
