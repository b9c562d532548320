#pragma once

#include "app/core/field_problem.h"
#include "app/core/row.h"
#include "app/equipment_services/planned_service.h"
#include "app/equipment_services/service_record_store.h"

#include <QDate>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the record dialog collects, as typed.
struct ServiceRecordingForm {
    QDate serviceDate;
    QString hours;
    bool byCrew = true;
    QString contactName;
    QString phone;
    QString email;
    QString parts;
    QString partsCost = QStringLiteral("0");
    QString labourCost = QStringLiteral("0");
    QString notes;
};

// The engine's meter raise that goes with a recording: the unit and the label its reading is
// saved under.
struct ServiceEngineRaise {
    QString engineKey;
    QString engineLabel;
};

// Recording a performed service: reading the typed form and writing the history entry, the
// planned service's last service and the raised engine hours together.
class ServiceRecording {
public:
    // The trimmed text as a whole number with an optional sign; none for anything else.
    static std::optional<qint64> wholeNumber(const QString& text);
    // Euros typed with a point or a comma; 0 for what does not read as a number.
    static double cost(const QString& text);
    // Typed numbers that do not read stop the save: keyed "hours", "partsCost", "labourCost".
    static FieldProblems problems(const ServiceRecordingForm& form, const QString& language);
    // The performer, the parts and the two partial costs, then the typed notes, one per line.
    static QString composeNotes(const ServiceRecordingForm& form, const QString& language);
    // The history entry the form gives.
    static ServiceVisit visit(const ServiceRecordingForm& form, const QString& language);
    // name_el or name_en by language, else the service key.
    static QString displayName(const PlannedService& service, const QString& language);

    // Adds the history entry, makes it the service's last one and, when raise is given and the
    // visit has hours above 0, records those hours as the unit's reading if its current reading
    // is lower. All in one transaction: a failure writes nothing.
    static QCoro::Task<> record(AccountDatabase& records, qint64 boatId, QString serviceKey, ServiceVisit visit,
                                std::optional<ServiceEngineRaise> raise);
};

} // namespace pelorin
