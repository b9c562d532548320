#pragma once

#include "app/core/field_problem.h"
#include "app/core/row.h"
#include "app/equipment_services/service_record_store.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// One stored service_history row as the history list shows it. A NULL text reads as empty; a
// text-held number counts by its value.
struct ServiceHistoryRecord {
    qint64 id = 0;
    QString serviceDate; // as stored
    std::optional<qint64> serviceHours;
    QString companyName;
    QString phone;
    QString email;
    std::optional<double> cost;
    QString notes;

    static ServiceHistoryRecord fromRow(const Row& row);
    static std::vector<ServiceHistoryRecord> fromRows(const Rows& rows);
};

// One performed service as the history list shows it and as its correction form edits it.
struct ServiceHistoryEntry {
    QDate date;
    QString hours;
    QString companyName;
    QString phone;
    QString email;
    QString cost;
    QString notes;

    // The form pre-filled from a service_history row: texts of the stored values, empty when
    // none (a cost of 120 as "120.0"); a date that does not read starts at today.
    static ServiceHistoryEntry fromRow(const Row& entry, const QDate& today);
    static ServiceHistoryEntry fromRecord(const ServiceHistoryRecord& entry, const QDate& today);

    // What is stored: hours whole or none, cost with "," read as "." or none, texts trimmed or
    // none, the date as yyyy-MM-dd.
    ServiceVisit visit() const;
    // Typed numbers that do not read stop the save: keyed "hours" and "cost".
    FieldProblems problems(const QString& language) const;

    // "📅 05/03/2024 — 1250 h"; "—" for no hours.
    static QString title(const ServiceHistoryRecord& entry, const QString& language);
    // "👤 …", "📞 …", "💰 €120.0", "📝 …" for what is there, in that order.
    static QStringList details(const ServiceHistoryRecord& entry);
    // The shortest decimal text with at least one digit after the point: 120.0, 85.5.
    static QString costText(double cost);
    // A typed amount; none when empty, unreadable or not finite.
    static std::optional<double> readCost(const QString& text);
};

} // namespace pelorin
