#pragma once

#include "app/boat_finances/boat_finance_report_pdf.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

namespace pelorin {

// One section of the boat finances page as a file to send: PDF or CSV in memory, with the
// file name, subject and message the share sheet gets.
class BoatFinanceReport {
public:
    struct File {
        QByteArray bytes;
        QString fileName; // "boat_finances_expenses_2025.csv"
        QString mimeType;
    };

    BoatFinanceReport() = delete;

    // Something without blanks or "@", an "@", something, a dot and something, after trimming.
    static bool isValidRecipient(const QString& text);
    // format: "pdf" or "csv".
    static QString fileName(const QString& section, int year, const QString& format);
    // "Pelorin - " boat " - " section.
    static QString subject(const QString& boatName, const QString& section);
    static QString message(const QString& boatName, const QString& language);

    // The file of the format ("pdf", anything else is CSV). Throws what the PDF throws.
    static File build(const BoatFinanceReportContent& content, const QString& format, const QString& language,
                      const QDate& today, const QImage& icon);
};

} // namespace pelorin
