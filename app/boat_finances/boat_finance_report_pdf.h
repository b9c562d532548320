#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// What one finance report shows: the boat, the page section it was taken from, the year and
// the section's table, its first row the headings.
struct BoatFinanceReportContent {
    QString section; // "overview", "charters" or "expenses", as it is
    QString boatName;
    int year = 0;
    std::vector<QStringList> rows;
};

// The finance report as a PDF: A4 pages in Noto Sans with the product's header and footer on
// every page, the boat and section, and the table with zebra rows flowing over as many pages
// as it needs.
class BoatFinanceReportPdf {
public:
    BoatFinanceReportPdf() = delete;

    // icon: drawn in every header when not null; today: the export date in the header.
    // Throws the font asset's error when a face is missing.
    static QByteArray build(const BoatFinanceReportContent& content, const QString& language, const QDate& today,
                            const QImage& icon);
    // "Section: expenses   •   Year: 2025" under the boat's name.
    static QString sectionLine(const QString& section, int year, const QString& language);
};

} // namespace pelorin
