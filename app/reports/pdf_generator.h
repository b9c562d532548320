#pragma once

#include "app/reports/pdf_report_data.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace pelorin {

// The expiry report of one boat as an A4 PDF: title block, status overview, services, tasks
// and the categories of documents and medical items, with the running header and footer.
class PdfGenerator {
public:
    PdfGenerator() = delete;

    // headerIcon is drawn in every page's header when not null. Throws when a bundled font
    // cannot be loaded.
    static QByteArray generateReport(const PdfReportData& data, const QImage& headerIcon);

    // The service status by days left (none: never done).
    static QString statusTextFromDays(std::optional<qint64> days, const QString& language);
    static QColor statusColorFromDays(std::optional<qint64> days);
    static QString statusLabelFromStatus(const QString& status, const QString& language);
    static QColor statusColorFromStatus(const QString& status);
    // A category line's colour by its days left.
    static QColor lineColorFromDays(qint64 days);
    // dd/MM/yyyy; "—" for none.
    static QString formatDate(const std::optional<QDate>& date);
};

} // namespace pelorin
