#pragma once

#include "app/core/row.h"
#include "app/core/texts.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One of the seven categories of documents and safety items.
struct CategoryItem {
    QString id;
    QString nameEn;
    QString nameEl;
    QString icon; // the symbol's name, e.g. "description"

    QString name(const QString& language) const { return pickText(language, nameEl, nameEn); }
};

// One catalogue entry with what the boat's stored record says of it.
struct DocumentItem {
    QString key; // document_key of the stored record
    QString nameEn;
    QString nameEl;
    QString categoryId;
    QString icon;
    std::optional<QDateTime> expiryDate; // local
    bool noExpiry = false;
    qint64 quantity = 0;

    QString name(const QString& language) const { return pickText(language, nameEl, nameEn); }
    // Takes the record's no_expiry (only when not null), expiry_date (none when missing or not
    // a date) and quantity (0 when null).
    void applyRecord(const Row& record);
};

// The fixed catalogue of 27 documents and safety items in seven categories. Items cannot be
// added or removed; a boat has a record for an item once it was saved or restored.
class DocumentCatalogue {
public:
    DocumentCatalogue() = delete;

    static const std::vector<CategoryItem>& categories();
    // A fresh copy, in catalogue order.
    static std::vector<DocumentItem> items();
    static const CategoryItem* category(const QString& id);
    static std::optional<DocumentItem> item(const QString& key);

    // Each item takes the first row of this boat with its key; rows of other boats never count.
    static void merge(std::vector<DocumentItem>& items, qint64 boatId, const Rows& records);

    // The details screen asks for a quantity for these.
    static bool hasQuantity(const QString& categoryId, const QString& documentKey);
    // The cards of these categories show it.
    static bool showsQuantityOnCard(const QString& categoryId);
    // A record's stored date as local time; none when it is missing or not a timestamp.
    static std::optional<QDateTime> storedDate(const SqlValue& value);
};

enum class ExpiryStatus { NoExpiry, NoDate, Expired, Today, Soon, Approaching, Valid };

// How near an item's expiry is, by calendar days from today's local date.
class DocumentExpiry {
public:
    DocumentExpiry() = delete;

    // Calendar days from today to the expiry's local date: whole days even when a summer-time
    // change lies between (the two midnights are then not a multiple of 24 hours apart).
    static qint64 daysUntil(QDate today, const QDateTime& expiry);
    // 0 today, 1 to 15 soon, 16 to 60 approaching, above 60 valid, below 0 expired.
    static ExpiryStatus status(const DocumentItem& item, QDate today);

    static QString text(ExpiryStatus status, const QString& language);
    static QColor colour(ExpiryStatus status);
    static QString icon(ExpiryStatus status);
};

// "05/03/2026": day and month with two digits, the year in full.
QString documentDateText(QDate date);

} // namespace pelorin
