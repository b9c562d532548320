/*
 * Connects the record readers, the report rules and the PDF generator into the steps of loading,
 * rendering and sending a report. Loaded items go back to the caller, who passes them in again
 * with a Request, so a PDF is made from those items and not from a new read; only services and
 * tasks are fetched at that point. The methods are coroutines apart from mail, and the class holds
 * no state.
 */
#include "app/reports/expiry_report_service.h"

#include "app/boats/document_records.h"
#include "app/core/texts.h"
#include "app/equipment_services/service_records.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/print/report_email_share.h"
#include "app/reports/expiry_report_pdf_data.h"
#include "app/reports/pdf_generator.h"

namespace pelorin {

// The database is held by reference across the suspension, so it must outlive the returned task.
// The report is read whole first, and the two rights then decide which lists become items.
QCoro::Task<std::vector<ExpiryReportItem>> ExpiryReportService::load(AccountDatabase& records, qint64 boatId,
                                                                     bool documentsAllowed, bool medicalAllowed)
{
    QCoro::Task<ExpiryReport> reading = DocumentRecords::getExpiryReport(records, boatId);
    const ExpiryReport report = co_await std::move(reading);
    co_return expiryReportItems(report, documentsAllowed, medicalAllowed);
}

// The request is taken by value, which keeps it alive in the coroutine while the reads are
// suspended.
QCoro::Task<QByteArray> ExpiryReportService::generatePdf(AccountDatabase& records, Request request, QDateTime now)
{
    Rows services;
    Rows tasks;
    // Without the right neither table is read. The empty rows then make the generator leave out
    // both sections, headings included.
    if (request.maintenanceAllowed) {
        QCoro::Task<Rows> readingServices = ServiceRecords::getServiceRecordsByBoat(records, request.boatId);
        services = co_await std::move(readingServices);
        QCoro::Task<Rows> readingTasks = MaintenanceTaskRecords::getTasksWithStatus(records, request.boatId);
        tasks = co_await std::move(readingTasks);
    }
    const PdfReportData data = expiryPdfData(request.boatName, request.items, request.filterId, request.language, now,
                                             services, tasks);
    co_return PdfGenerator::generateReport(data, request.headerIcon);
}

// Only the file name swaps spaces for underscores; subject and body keep the boat's name as
// written. "Sea Star" on 5 March 2025 gives "Expiry_Report_Sea_Star_05-03-2025.pdf".
ExpiryReportService::Mail ExpiryReportService::mail(const QString& boatName, const QString& language,
                                                    const QDate& today)
{
    QString name = boatName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return {QStringLiteral("Expiry_Report_") + name + QStringLiteral("_") + today.toString(QStringLiteral("dd-MM-yyyy"))
                + QStringLiteral(".pdf"),
            pickText(language, "Pelorin - Αναφορά λήξεων ", "Pelorin - Expiry report ") + boatName,
            pickText(language, "Αναφορά λήξεων για το σκάφος ", "Expiry report for vessel ") + boatName};
}

QCoro::Task<> ExpiryReportService::send(AccountDatabase& records, Request request, QString to, QDateTime now)
{
    // Name and language are copied before the request is moved into generatePdf, as they are
    // needed again for the message and could not be relied on afterwards.
    const QString boatName = request.boatName;
    const QString language = request.language;
    QCoro::Task<QByteArray> rendering = generatePdf(records, std::move(request), now);
    const QByteArray pdf = co_await std::move(rendering);
    // Uses the same moment as the PDF, so the date in the file name matches the one printed even
    // if rendering runs past midnight.
    const Mail texts = mail(boatName, language, now.date());
    QCoro::Task<> sharing = ReportEmailShare::open(texts.body, pdf, texts.fileName, QStringLiteral("application/pdf"),
                                                   to, texts.subject, language);
    co_await std::move(sharing);
}

} // namespace pelorin
