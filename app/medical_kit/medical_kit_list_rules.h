#pragma once

#include "app/core/row.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRgb>
#include <QString>
#include <optional>

namespace pelorin {

// What a boat holds of one kit item, from its stored row.
struct MedicalKitHolding {
    qint64 quantity = 0;
    QString productName;
    std::optional<QDate> expiry;
    bool operator==(const MedicalKitHolding&) const = default;
};

// By code, in id order so a later row of a code replaces an earlier one; rows without a code
// are left out.
QHash<QString, MedicalKitHolding> medicalKitHoldings(const Rows& rows);

enum class MedicalExpiryState { NoDate, Expired, Today, Soon, Later };

// The expiry box of a list card. Its colours are the same in both themes, as a warning's are.
struct MedicalExpiryBadge {
    MedicalExpiryState state = MedicalExpiryState::NoDate;
    QString label;
    // dd/MM/yyyy; empty without a date.
    QString dateLine;
    QRgb text = 0;
    QRgb border = 0;
    QRgb background = 0;
};

// Days are calendar days between the local dates, so an expiry tomorrow is one day away at
// any hour of today, across a change of summer time too.
MedicalExpiryBadge medicalExpiryBadge(const std::optional<QDate>& expiry, const QDateTime& now,
                                      const QString& language);

// The product name as stored: trimmed, none when nothing is left.
std::optional<QString> medicalProductNameStored(const QString& typed);

} // namespace pelorin
