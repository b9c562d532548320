#pragma once

#include "app/core/row.h"
#include "app/maintenance/fuel_log_store.h"
#include "app/maintenance/maintenance_frame.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The report of one maintenance tab: what "Send PDF" builds and how it is shared.
struct MaintenanceReportKind {
    MaintenanceTab tab;
    QString subjectPrefix;
    QString title; // of the services reports
    QStringList categories; // of the services reports
};

// Who and what a report is for.
struct MaintenanceReportContext {
    qint64 boatId = 0;
    QString boatName;
    QString language;
    QDate day; // the report date
    QDateTime generated; // the footer's stamp
};

// The PDF reports of the maintenance tabs, written to the temporary folder and shared.
class MaintenanceReports {
public:
    // The report of a tab; none for Parts, and none for Engines and Service without the right
    // to read maintenance, whose records they list.
    static std::optional<MaintenanceReportKind> kindOf(MaintenanceTab tab, const QString& language,
                                                       bool maintenanceRead);
    // dd-MM-yyyy.
    static QString reportDate(const QDate& day);
    // "Αναφορα_" + name with blanks as "_" + "_" + date + ".pdf", made safe for a file name.
    static QString fileName(const QString& boatName, const QDate& day);

    static QByteArray tasksPdf(const Rows& tasks, const MaintenanceReportContext& context);
    static QByteArray fuelPdf(const Rows& records, const FuelStats& stats, const MaintenanceReportContext& context);
    static QByteArray servicesPdf(const Rows& services, const QStringList& categories, const QString& title,
                                  const MaintenanceReportContext& context);

    // Reads the tab's rows, builds its report and hands it to the share sheet.
    static QCoro::Task<> send(AccountDatabase& records, MaintenanceReportKind kind, MaintenanceReportContext context);
};

} // namespace pelorin
