#pragma once

#include "app/account/drive_folders.h"
#include "app/core/json_value.h"

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the screen starts a save with: the form as a map when the save began, the drive account
// (none keeps only the local and document copies), the drive version the form is based on and
// whether the calendar holds this CV's booked days.
struct MaritimeCvSaveRequest {
    JsonValue data;
    DriveFolders::Account driveAccount;
    std::optional<QString> expectedVersion;
    bool calendarSynced = false;
};

// How a save ended. Failures are values: the texts are the user's, the calendar's told before
// the save's own message. No message when the save was given up because another account was
// signed in or the page went away.
struct MaritimeCvSaveOutcome {
    // The local copy holding the form as it was when the save began has been written.
    bool storedLocally = false;
    std::optional<QString> message;
    std::optional<QString> calendarFailure;
    // Set once a drive write answered: the version the next save is based on (none when the
    // drive holds no copy of it).
    std::optional<std::optional<QString>> nextVersion;
    // Set once the calendar took the booked days: whether it holds them now.
    std::optional<bool> calendarSynced;
};

// A save of the whole CV map: the local, document and drive copies; when another drive copy
// differs, the user's choice whether the form replaces it (keeping both leaves the old version,
// so the next save asks again); the booked days to the cloud calendar while the switch is or
// was on; then the map written again while a PDF action changed the form's PDF during the save.
// Each write after a wait is given up once another account is signed in.
class MaritimeCvSaveWorkflow {
public:
    // What the steps need of the page they run for.
    struct Page {
        // Whether the page is still shown: a page that went away takes no further step.
        std::function<bool()> shown;
        // True when the form is to replace the drive copy that differs from it.
        std::function<QCoro::Task<bool>()> replaceDriveCopy;
        // The map with the PDF keys as the form holds them now.
        std::function<JsonValue(JsonValue)> withCurrentPdf;
    };

    MaritimeCvSaveWorkflow(QString language, Page page);

    QCoro::Task<MaritimeCvSaveOutcome> save(MaritimeCvSaveRequest request) const;

private:
    // The saved map's booked days to the calendar of the user who saved it; the failure's text,
    // none when it went through or was not needed.
    QCoro::Task<std::optional<QString>> syncCalendar(JsonValue saved, bool wasSynced, QString uid,
                                                     MaritimeCvSaveOutcome* outcome) const;

    QString m_language;
    Page m_page;
};

} // namespace pelorin
