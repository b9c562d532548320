/*
 * Runs the steps that follow a charter's save or deletion and gathers what went wrong instead of
 * throwing. The public methods decide which steps apply, and bookingStep() and metersStep() do the
 * work, each turning an exception into a CharterStepFailure with a text for the user. An empty
 * result means that no step that ran has failed; it does not tell whether a step was skipped.
 * Meters are published only from the account's own database, and the booking event is synced after
 * a save or deletion only while the page is still shown.
 */
#include "app/charters/charter_workflow.h"

#include "app/charters/charter_booking_sync.h"
#include "app/charters/charter_records.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/store/account_database.h"

#include <algorithm>

namespace pelorin {

namespace {

QString charterWorkflowText(const Row& charter, const QString& column)
{
    const SqlValue value = charter.value(column);
    return value.isNull() ? QString() : value.toText();
}

// Keeps a missing boat apart from a boat number, so that callers skip the meters instead of
// publishing them for a wrong boat.
std::optional<qint64> charterWorkflowBoatId(const Row& charter)
{
    const SqlValue value = charter.value(QStringLiteral("boat_id"));
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// Gives a single step's result the list form that the public methods return: no failure becomes an
// empty list.
CharterStepFailures charterWorkflowList(std::optional<CharterStepFailure> failure)
{
    CharterStepFailures failures;
    if (failure)
        failures.push_back(std::move(*failure));
    return failures;
}

} // namespace

// The database is kept as a pointer and must outlive the workflow. Whether it is a shared boat's
// projection is read once here and not looked up again.
CharterWorkflow::CharterWorkflow(AccountDatabase& records, QString language, Page page)
    : m_records(&records), m_ownDatabase(records.sharedProjection() == nullptr), m_language(std::move(language)),
      m_page(std::move(page))
{
}

bool CharterWorkflow::deletable(const Row& charter)
{
    return !charterWorkflowText(charter, QStringLiteral("uuid")).isEmpty()
        && charterWorkflowBoatId(charter).has_value();
}

QCoro::Task<CharterStepFailures> CharterWorkflow::afterSave(Row saved, std::optional<Row> previous) const
{
    CharterStepFailures failures;
    // A new charter has no previous row and publishes no meters here; syncCharterMeters() does
    // that when it is called for.
    if (previous && m_ownDatabase) {
        // The boat it left loses the charter's readings too.
        std::vector<qint64> boats;
        for (const std::optional<qint64> id : {charterWorkflowBoatId(saved), charterWorkflowBoatId(*previous)}) {
            // Keeps each boat once. Saved and previous both on boat 7 give [7] and one
            // publication; a move from boat 4 to boat 7 gives [7, 4], the new boat first. A row
            // without a boat adds nothing.
            if (id && std::find(boats.begin(), boats.end(), *id) == boats.end())
                boats.push_back(*id);
        }
        for (const qint64 id : boats) {
            // The boats are published one after another, and a failure for one is noted without
            // holding back the next.
            QCoro::Task<std::optional<CharterStepFailure>> meters = metersStep(id);
            if (std::optional<CharterStepFailure> failure = co_await std::move(meters))
                failures.push_back(std::move(*failure));
        }
    }
    // Asked after the meter steps, since the page may have gone while they were awaited. The
    // failures gathered so far are still returned.
    if (!m_page.shown())
        co_return failures;
    // A charter that became a private use or an empty run loses its booking event.
    if (CharterBookingSync::isCharterUsage(saved) || (previous && CharterBookingSync::isCharterUsage(*previous))) {
        QCoro::Task<std::optional<CharterStepFailure>> booking = bookingStep(
            charterWorkflowText(saved, QStringLiteral("uuid")), false);
        if (std::optional<CharterStepFailure> failure = co_await std::move(booking))
            failures.push_back(std::move(*failure));
    }
    co_return failures;
}

QCoro::Task<CharterStepFailures> CharterWorkflow::remove(Row charter) const
{
    CharterStepFailures failures;
    // Guards the dereference of the boat id below. A row that cannot be deleted gives an empty
    // list, the same answer as a success, so callers that need the difference ask deletable()
    // first.
    if (!deletable(charter))
        co_return failures;
    const QString uuid = charterWorkflowText(charter, QStringLiteral("uuid"));
    const qint64 boatId = *charterWorkflowBoatId(charter);
    try {
        QCoro::Task<> deleting = CharterRecords::deleteBoatCharter(*m_records, uuid, boatId);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        // Here the user sees the error's own text, because the charter is still there. Stopping
        // matters: the later steps would treat a charter that still exists as gone.
        failures.push_back(
            CharterStepFailure{CharterStepFailure::Step::Deletion, errorText(error, m_language), std::nullopt});
        co_return failures;
    }
    // Judged by the row handed in, since the stored one has been deleted by now. The sync gets
    // only the uuid.
    if (m_page.shown() && CharterBookingSync::isCharterUsage(charter)) {
        QCoro::Task<std::optional<CharterStepFailure>> booking = bookingStep(uuid, false);
        if (std::optional<CharterStepFailure> failure = co_await std::move(booking))
            failures.push_back(std::move(*failure));
    }
    // The workspace receives the boat's readings without the deleted charter.
    if (m_ownDatabase) {
        QCoro::Task<std::optional<CharterStepFailure>> meters = metersStep(boatId);
        if (std::optional<CharterStepFailure> failure = co_await std::move(meters))
            failures.push_back(std::move(*failure));
    }
    co_return failures;
}

QCoro::Task<CharterStepFailures> CharterWorkflow::syncBookingCalendar(QString charterUuid) const
{
    QCoro::Task<std::optional<CharterStepFailure>> booking = bookingStep(std::move(charterUuid), false);
    co_return charterWorkflowList(co_await std::move(booking));
}

QCoro::Task<CharterStepFailures> CharterWorkflow::connectBookingCalendar(QString charterUuid) const
{
    QCoro::Task<std::optional<CharterStepFailure>> booking = bookingStep(std::move(charterUuid), true);
    co_return charterWorkflowList(co_await std::move(booking));
}

// The public way to metersStep(), for callers that have no saved or deleted row at hand. The boat
// test comes before the dereference, and a shared boat's projection ends here with an empty list.
QCoro::Task<CharterStepFailures> CharterWorkflow::syncCharterMeters(std::optional<qint64> boatId) const
{
    if (!boatId || !m_ownDatabase)
        co_return CharterStepFailures{};
    QCoro::Task<std::optional<CharterStepFailure>> meters = metersStep(*boatId);
    co_return charterWorkflowList(co_await std::move(meters));
}

// Syncs one charter's booking event, with connect choosing whether authorization comes first. The
// text for the user is prepared before the attempt, because two kinds of failure share it: a wrong
// account, which adds a sentence, and an exception, whose details go only to the debug log.
QCoro::Task<std::optional<CharterStepFailure>> CharterWorkflow::bookingStep(QString charterUuid, bool connect) const
{
    QString failed = pickText(m_language,
                              "Η αλλαγή αποθηκεύτηκε στην εφαρμογή. Ο συγχρονισμός με το Google Calendar απέτυχε.",
                              "The change was saved in the app. Google Calendar sync failed.");
    try {
        QCoro::Task<CharterBookingSync::Outcome> syncing = connect
            ? CharterBookingSync::connectAndSync(*m_records, charterUuid, m_language)
            : CharterBookingSync::sync(*m_records, charterUuid, m_language);
        // Every outcome but OtherAccount counts as done and ends the step without a failure.
        if (co_await std::move(syncing) != CharterBookingSync::Outcome::OtherAccount)
            co_return std::nullopt;
        // The one failure the user mends by choosing: say which account the calendar needs.
        const QString otherAccount = pickText(m_language,
                                              "Επίλεξε τον λογαριασμό Google που χρησιμοποιείς στο Pelorin.",
                                              "Select the Google account used in Pelorin.");
        debugLine(QStringLiteral("Charter Calendar sync failed: the authorization was for another Google account."));
        failed += QLatin1Char(' ') + otherAccount;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Charter Calendar sync failed: ") + errorText(error));
    }
    // Only a plain sync names the charter for a retry. The retry itself runs with connect set and
    // gives none, so a second failure does not offer the same retry again.
    co_return CharterStepFailure{CharterStepFailure::Step::BookingCalendar, failed,
                                 connect ? std::nullopt : std::optional<QString>(charterUuid)};
}

// Publishes one boat's charter meters. The publisher lives in this coroutine, so it stays alive
// until the awaited publication has ended. The user's text points to publishing by hand, as this
// failure carries no retry.
QCoro::Task<std::optional<CharterStepFailure>> CharterWorkflow::metersStep(qint64 boatId) const
{
    SharedBoatPublisher publisher(CrewAccessService::instance());
    try {
        QCoro::Task<> publishing = publisher.syncCharterMeters(boatId);
        co_await std::move(publishing);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Charter meter sync failed: ") + errorText(error));
    }
    co_return CharterStepFailure{
        CharterStepFailure::Step::Meters,
        pickText(
            m_language,
            "Η αλλαγή αποθηκεύτηκε. Για επανάληψη του συγχρονισμού, δημοσίευσε τις Ώρες μηχανών από την Κοινή πρόσβαση.",
            "The change was saved. To retry syncing, publish Engine hours from Shared access."),
        std::nullopt};
}

} // namespace pelorin
