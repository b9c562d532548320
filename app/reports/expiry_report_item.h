#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

struct ExpiryReport;

// One line of a boat's expiry report: a document or safety item with an expiry date, or an
// item the medical kit must hold.
struct ExpiryReportItem {
    QString kind; // "document" or "medical"
    QString category;
    QString nameEl;
    QString nameEn;
    std::optional<QDate> expiryDate;
    qint64 quantity = 0;
    qint64 requiredQuantity = 0;
    std::optional<double> cost;
    bool isMissing = false; // a required medical item the boat never recorded

    bool isShort() const { return requiredQuantity > 0 && quantity < requiredQuantity; }
    // Calendar days from today to the expiry date (negative once past); none without a date.
    std::optional<qint64> daysFrom(const QDate& today) const;
    QString name(const QString& language) const;
};

// The report's items, documents first, each list in the order read. Documents marked as
// having no expiry date are left out; a list the reader may not see is left out whole.
std::vector<ExpiryReportItem> expiryReportItems(const ExpiryReport& report, bool documentsAllowed, bool medicalAllowed);

} // namespace pelorin
