#include "app/maritime_cv/maritime_cv_save_workflow.h"

#include "app/account/current_user.h"
#include "app/boats/calendar_service.h"
#include "app/core/account_turn.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_calendar_rules.h"
#include "app/maritime_cv/maritime_cv_storage.h"

namespace pelorin {

MaritimeCvSaveWorkflow::MaritimeCvSaveWorkflow(QString language, Page page)
    : m_language(std::move(language)), m_page(std::move(page))
{
}

QCoro::Task<MaritimeCvSaveOutcome> MaritimeCvSaveWorkflow::save(MaritimeCvSaveRequest request) const
{
    const QString& language = m_language;
    MaritimeCvSaveOutcome outcome;
    // Each write after a wait is given up once another account is signed in.
    const AccountTurn turn;
    // The calendar step writes only for the user the save began with.
    const QString savingUid = turn.uid();
    try {
        JsonValue data = std::move(request.data);
        const DriveFolders::Account driveAccount = request.driveAccount;
        QCoro::Task<MaritimeCvSaveResult> saving = MaritimeCvStorage::save(data, driveAccount, request.expectedVersion);
        MaritimeCvSaveResult result = co_await std::move(saving);
        outcome.storedLocally = true;
        if (!m_page.shown())
            co_return outcome;
        if (result.conflictVersion) {
            QCoro::Task<bool> asking = m_page.replaceDriveCopy();
            const bool replace = co_await std::move(asking);
            if (!m_page.shown() || !turn.stillSame())
                co_return outcome;
            if (replace) {
                data = m_page.withCurrentPdf(std::move(data));
                QCoro::Task<MaritimeCvSaveResult> overwriting = MaritimeCvStorage::save(data, driveAccount,
                                                                                        result.conflictVersion);
                result = co_await std::move(overwriting);
                if (!m_page.shown())
                    co_return outcome;
            }
        }

        // Keeping both copies keeps the old version, so the next save asks again.
        std::optional<QString> version = result.version;
        outcome.nextVersion = version;
        if (!turn.stillSame())
            co_return outcome;
        QCoro::Task<std::optional<QString>> syncing = syncCalendar(data, request.calendarSynced, savingUid, &outcome);
        outcome.calendarFailure = co_await std::move(syncing);
        if (!m_page.shown())
            co_return outcome;
        // A PDF replaced or deleted while the save ran: its own save was skipped, so this one
        // writes the file as it is now rather than leave the stored CV naming the old one.
        for (JsonValue current = m_page.withCurrentPdf(data); current != data; current = m_page.withCurrentPdf(data)) {
            if (!turn.stillSame())
                co_return outcome;
            data = std::move(current);
            QCoro::Task<MaritimeCvSaveResult> rewriting = MaritimeCvStorage::save(data, driveAccount, version);
            const MaritimeCvSaveResult rewritten = co_await std::move(rewriting);
            if (!m_page.shown())
                co_return outcome;
            // A conflict keeps the version the drive refused; the local copy holds the file.
            if (!rewritten.conflictVersion)
                result = rewritten;
            version = rewritten.version;
            outcome.nextVersion = version;
        }
        outcome.message = result.backedUp
            ? pickText(language, "Το βιογραφικό αποθηκεύτηκε στο Google Drive.", "CV saved to Google Drive.")
            : pickText(language, "Αποθηκεύτηκε στη συσκευή. Η ενημέρωση του Drive δεν ολοκληρώθηκε.",
                       "Saved on this device. The Drive update did not complete.");
    } catch (const std::exception& error) {
        if (!m_page.shown())
            co_return outcome;
        debugLine(QStringLiteral("Maritime CV save failed: ") + errorText(error));
        outcome.message = pickText(language, "Η αποθήκευση απέτυχε.", "Could not save the CV.");
    }
    co_return outcome;
}

QCoro::Task<std::optional<QString>> MaritimeCvSaveWorkflow::syncCalendar(JsonValue saved, bool wasSynced, QString uid,
                                                                         MaritimeCvSaveOutcome* outcome) const
{
    const JsonValue switchedOn = saved.value(QStringLiteral("syncBookedToGoogle"));
    const bool toCalendar = switchedOn.isBool() && switchedOn.toBool();
    // Off and never on since loading: the calendar is left alone.
    if (!toCalendar && !wasSynced)
        co_return std::nullopt;
    // Nobody signed in, or another account since the save began: its calendar is not this CV's.
    if (uid.isEmpty() || CurrentUser::instance().uid() != uid)
        co_return std::nullopt;
    try {
        QCoro::Task<> syncing = CalendarService::instance().syncMaritimeAvailability(
            maritimeCvCalendarDetails(saved.value(QStringLiteral("bookingDetails"))),
            maritimeCvCalendarDays(saved.value(QStringLiteral("dates"))), toCalendar, m_language, uid);
        co_await std::move(syncing);
        outcome->calendarSynced = toCalendar;
        co_return std::nullopt;
    } catch (const std::exception& error) {
        // The CV is stored already; the next save tries the calendar again.
        debugLine(QStringLiteral("Maritime CV calendar sync failed: ") + errorText(error));
    }
    co_return pickText(
        m_language,
        "Το βιογραφικό αποθηκεύτηκε, αλλά ο συγχρονισμός Google Calendar απέτυχε. Ελέγξτε την άδεια Calendar.",
        "CV saved, but Google Calendar sync failed. Check Calendar permission.");
}

} // namespace pelorin
