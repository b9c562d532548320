#pragma once

#include "app/core/row.h"
#include "app/ui/route_names.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin {

// What an item of the medical kit is, from its catalogue code compared in upper case.
enum class MedicalItemKind { Medicine, Equipment, Antidote };

MedicalItemKind medicalItemKind(const QString& code);
// The category a new item of this code is stored under: "antidotes", "medical_supplies" or
// "medicines".
QString medicalCategoryOf(const QString& code);

// The bounds of an on-board quantity.
inline constexpr qint64 kMedicalQuantityMax = 2147483647;
bool medicalQuantityInRange(qint64 quantity);

// The editor's required-quantity card. Without antidote variants only heading is filled
// ("Required quantity on board: 4").
struct RequiredQuantityCard {
    QString heading;
    std::optional<QString> note;
    QStringList variantLines;
};
RequiredQuantityCard requiredQuantityCard(const MedicineDetailsArguments& item);

// Expiry dates are stored as the local midnight of the day, shown as dd/MM/yyyy.
QString medicineExpiryStored(const QDate& day);
// None for an empty text or one that does not parse.
std::optional<QDate> medicineExpiryParsed(const SqlValue& stored);
QString medicineExpiryShown(const QDate& day);

// The expiry picker spans 1 January five years back to 1 January ten years on; it opens on
// the current expiry (or today) kept inside that span.
struct MedicineExpiryRange {
    QDate first;
    QDate last;
    QDate initial;
};
MedicineExpiryRange medicineExpiryRange(const std::optional<QDate>& current, const QDateTime& now);

// The fields the editor writes besides the quantity.
struct MedicineFields {
    QString productName;
    QString location;
    QString notes;
    std::optional<QDate> expiry;
    bool operator==(const MedicineFields&) const = default;
};

} // namespace pelorin
