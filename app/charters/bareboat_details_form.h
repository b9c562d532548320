#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// The cleaning values a check-out copies into its charter (and into an open charter editor).
struct BareboatCleaning {
    qint64 cents = 0;
    QString provider;
    QString date;
    QString paidBy;
    QString notes;
};

// What the check-in / check-out dialog holds from opening to Save: the texts as typed, the
// meters, the ticks and the two choices, with what was read to fill them.
struct BareboatDetailsForm {
    QString language;
    QString charterUuid;
    bool checkout = false;

    // Read at opening.
    std::optional<Row> storedRow;
    bool charterFound = false;
    std::optional<qint64> boatId;
    QStringList meterKeys;
    JsonValue checkinReadings = JsonValue::object();
    JsonValue modeReadings = JsonValue::object();

    // Edited in the dialog.
    QHash<QString, QString> meterTexts;
    QHash<QString, QString> texts;
    QSet<QString> readOnly;
    QString cleaningPaidBy = QStringLiteral("owner");
    QString damageStatus; // "ok", "damage" or empty
    std::vector<bool> ticks;

    // The stored engine-hours column of the mode.
    QString meterColumn() const;
    // The money field of the mode.
    QString moneyKey() const;
    QString checkinFuel() const;
    // The check-in reading of the meter as a number, when there is one.
    std::optional<double> checkinValue(const QString& meterKey) const;

    // From the stored details row (none when missing), the charter row (none when gone) and
    // the boat's engine and generator counts.
    static BareboatDetailsForm open(const QString& charterUuid, bool checkout, const QString& language,
                                    const std::optional<Row>& details, const std::optional<Row>& charter,
                                    std::optional<qint64> engines, std::optional<qint64> generators);
};

// Why Save keeps the dialog open: a message for the bar, or texts under their fields.
struct BareboatRefusal {
    QString message;
    QHash<QString, QString> fieldErrors;
};

// What a save writes: the details row and, at check-out, the charter's cleaning values.
struct BareboatDetailsWrite {
    Row details;
    std::optional<BareboatCleaning> cleaning;
};

class BareboatDetailsChecks {
public:
    BareboatDetailsChecks() = delete;

    // The damage description, the meters, then the amounts and the cleaning date; none when
    // Save may go on.
    static std::optional<BareboatRefusal> refusal(const BareboatDetailsForm& form);
    // The rows of a form that refusal() let through; updatedAt is local time without zone.
    static BareboatDetailsWrite write(const BareboatDetailsForm& form, const QString& updatedAt);
};

} // namespace pelorin
