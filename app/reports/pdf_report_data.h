#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One line of a category of the expiry report PDF.
struct PdfReportItem {
    QString name;
    QString statusText;
    std::optional<QString> quantityText;
    std::optional<double> cost;
    qint64 daysLeft = 9999; // 9999 without an expiry date
};

struct PdfReportCategory {
    QString label;
    std::vector<PdfReportItem> items;
};

struct PdfServiceItem {
    QString name;
    QString engineLabel;
    std::optional<QDate> lastServiceDate;
    std::optional<QDate> nextServiceDate;
    std::optional<qint64> daysLeft;
    std::optional<QString> cost; // printed as it stands
    std::optional<QString> companyName;
};

struct PdfTaskItem {
    QString name;
    QString role;
    QString status; // overdue, soon, ok, never or anything else
};

// Everything the expiry report PDF prints.
struct PdfReportData {
    QString boatName;
    QString dateText;
    int expiredCount = 0;
    int soon15Count = 0;
    int soon60Count = 0;
    int shortCount = 0;
    double totalCost = 0;
    std::vector<PdfReportCategory> categories;
    QString language; // "el" prints Greek, anything else English
    std::vector<PdfServiceItem> services;
    std::vector<PdfTaskItem> tasks;
};

} // namespace pelorin
