#pragma once

#include "app/core/row.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// A step after a charter's save or deletion that did not go through. The charter stays as
// stored; only a failed deletion leaves it as it was.
struct CharterStepFailure {
    enum class Step { Deletion, Meters, BookingCalendar };

    Step step;
    // What the user is told.
    QString text;
    // A failed booking sync that the browser authorization may mend: the charter to sync again
    // after it. None for the other steps and for that retry itself.
    std::optional<QString> connectRetry;
};

using CharterStepFailures = std::vector<CharterStepFailure>;

// What follows a charter's save or deletion, apart from the page that shows it: the boat's
// charter meter readings republished to the crew workspace the user owns for it and the
// charter's booking event in the cloud calendar (the page follows the write's notice itself). Each step reports its own
// failure and never stops the ones after it; only a failed deletion ends its sequence. Inside a
// shared boat neither the meters nor the calendar are touched. Operations use the workflow
// while they run: await them before it goes.
class CharterWorkflow {
public:
    // What the steps need of the page they run for.
    struct Page {
        // Whether the page is still shown: the changes of a page that went away bring no
        // booking sync.
        std::function<bool()> shown;
    };

    CharterWorkflow(AccountDatabase& records, QString language, Page page);

    // A row that can be deleted: it has a uuid and a boat.
    static bool deletable(const Row& charter);

    // After the editor stored a charter (previous: the row before an edit, none for a new one):
    // for an edited charter the meters of its boat and of the boat it left, then its booking
    // event when it is a charter now or was one before.
    QCoro::Task<CharterStepFailures> afterSave(Row saved, std::optional<Row> previous) const;
    // Deletes the charter with its side rows, then removes its booking event and republishes
    // the boat's meters. After a failed deletion nothing else runs.
    QCoro::Task<CharterStepFailures> remove(Row charter) const;
    // Brings the charter's booking event in line with the charter as stored now.
    QCoro::Task<CharterStepFailures> syncBookingCalendar(QString charterUuid) const;
    // The retry of a failed booking sync: the browser authorization first, then the sync.
    QCoro::Task<CharterStepFailures> connectBookingCalendar(QString charterUuid) const;
    // Republishes the boat's check-in and check-out meter readings; nothing for no boat.
    QCoro::Task<CharterStepFailures> syncCharterMeters(std::optional<qint64> boatId) const;

private:
    QCoro::Task<std::optional<CharterStepFailure>> bookingStep(QString charterUuid, bool connect) const;
    QCoro::Task<std::optional<CharterStepFailure>> metersStep(qint64 boatId) const;

    AccountDatabase* m_records;
    // The account's own database: the workspace mirrors its boats, never a shared boat's projection.
    bool m_ownDatabase;
    QString m_language;
    Page m_page;
};

} // namespace pelorin
