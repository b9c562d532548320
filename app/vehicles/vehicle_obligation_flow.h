#pragma once

#include "app/vehicles/vehicle_rules.h"

#include <QPointer>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the user is told once an obligation change has run its course. The change itself is
// kept whatever failed after it.
struct VehicleChangeOutcome {
    bool backedUp = true;
    std::optional<QString> calendarError; // the calendar bar, when the calendar was not updated
};

// The steps after a change of a vehicle's obligations: the waited backup, the page's reload,
// the re-plan of every local reminder and the obligation's calendar event. Each step reports
// its own failure and never stops the ones after it. Member operations use the flow while they
// run: await them on a copy the caller keeps.
class VehicleObligationFlow {
public:
    using Reload = std::function<QCoro::Task<>()>;

    // The page's load while the page stands; nothing once it is gone.
    template <typename Page> static Reload reloadOf(Page* page)
    {
        return [self = QPointer<Page>(page)] { return self ? self->load() : nothingToReload(); };
    }

    VehicleObligationFlow(qint64 vehicleId, QString vehicleName, QString language);

    // Writes the obligation (a write failure reaches the caller and nothing else runs), then
    // backup, reload, reminders and its calendar event.
    QCoro::Task<VehicleChangeOutcome> save(std::optional<qint64> id, VehicleObligation obligation, Reload reload) const;
    QCoro::Task<VehicleChangeOutcome> remove(VehicleObligationRecord obligation, Reload reload) const;
    // Brings the events of the listed obligations up to date; failures are diagnostic lines.
    // Takes its own copy of the flow, so nobody has to keep one while it runs.
    static QCoro::Task<> syncExisting(VehicleObligationFlow flow, std::vector<VehicleObligationRecord> obligations);

    // Removes the vehicle with its entries and obligations, then backup, reload, reminders and
    // the obligations' events.
    static QCoro::Task<VehicleChangeOutcome> removeVehicle(qint64 vehicleId, QString language, Reload reload);

    // The event of one obligation; AppError with the calendar message when the calendar sync is
    // on and the calendar was not updated.
    QCoro::Task<> syncObligation(VehicleObligationRecord obligation, bool remove) const;

private:
    static QCoro::Task<> nothingToReload();
    // The steps every change shares: the waited backup, the reload, the reminders' re-plan and
    // the events of the changed obligations; the last calendar failure is the one reported.
    QCoro::Task<VehicleChangeOutcome> afterChange(Reload reload, std::vector<VehicleObligationRecord> changed,
                                                  bool removed) const;
    static QCoro::Task<> refreshReminders(QString language);
    static QString calendarFailure(const QString& language);

    qint64 m_vehicleId;
    QString m_vehicleName;
    QString m_language;
};

} // namespace pelorin
