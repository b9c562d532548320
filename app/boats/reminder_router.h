#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Where a tapped reminder leads.
struct ReminderRoute {
    enum class Kind {
        Nothing, // no payload, or "settings"
        Document, // the document's details
        Medicine, // the medicine's details
        Unavailable, // "This reminder item is no longer available."
    };
    Kind kind = Kind::Nothing;
    qint64 boatId = 0;
    // Document.
    QString documentKey;
    QString itemName; // the payload's label, else the key
    QString categoryId;
    // Medicine: the catalogue row (name_el, name_en, required quantities).
    QString medicineCode;
    Row catalogItem;
};

// Reads a tapped reminder's payload and finds what it names. A payload only opens a record of
// the boat it was planned for: its boatUuid must be the uuid of the boat now stored under its
// boatId, so a reminder left from another account (whose boat ids may be reused) opens
// nothing.
class ReminderRouter {
public:
    ReminderRouter() = delete;

    static QString unavailableText(const QString& language);

    // Any failure to read the payload or find its record gives Unavailable.
    static QCoro::Task<ReminderRoute> resolve(AccountDatabase& records, std::optional<QString> payload);
};

} // namespace pelorin
