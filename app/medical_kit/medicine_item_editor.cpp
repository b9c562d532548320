/*
 * Holds the editable state of one medical kit item and writes it to the account database. The
 * public edits check whether they may run, then queue a private write function on the chain; that
 * function reads the stored row in its own turn, so it builds on what earlier edits wrote. Loading
 * does not go through the chain, and edits that write to the database need one successful load
 * first. A full save goes on to the reminders and the calendar, whose failures do not undo the
 * stored row.
 */
#include "app/medical_kit/medicine_item_editor.h"

#include "app/account/web_auth_token_store.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"

#include <typeinfo>

namespace pelorin {

namespace {

// Blank input becomes no value: "  " gives nullopt, while " abc " gives "abc".
std::optional<QString> medicineEditorText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QString> medicineEditorExpiry(const MedicineFields& fields)
{
    return fields.expiry ? std::optional<QString>(medicineExpiryStored(*fields.expiry)) : std::nullopt;
}

} // namespace

std::shared_ptr<MedicineItemEditor> MedicineItemEditor::create(MedicineDetailsArguments item)
{
    // The constructor is private, so std::make_shared cannot reach it. The object must be owned by
    // a shared_ptr from the start, because the coroutines call shared_from_this.
    return std::shared_ptr<MedicineItemEditor>(new MedicineItemEditor(std::move(item)));
}

bool MedicineItemEditor::canWrite(const MedicineItemAccess& access) const
{
    // The right that counts depends on whether a row exists, so the answer can change during the
    // editor's life: the first write that creates the row switches the check from canCreate to
    // canUpdate.
    return m_state.recordExists ? access.canUpdate : access.canCreate;
}

void MedicineItemEditor::setNoExpiry(bool noExpiry)
{
    // The mark itself is not written to the database. Only the missing date is, and load reads a
    // missing date back as the mark.
    m_state.noExpiry = noExpiry;
    if (noExpiry)
        m_state.fields.expiry.reset();
}

void MedicineItemEditor::setExpiry(const QDate& day)
{
    // Choosing a date removes the mark, so the mark and a date are not both left set by this call.
    m_state.noExpiry = false;
    m_state.fields.expiry = day;
}

template <typename T>
QCoro::Task<std::optional<T>> MedicineItemEditor::enqueue(std::function<QCoro::Task<T>()> edit, bool afterClose)
{
    // The job keeps its own shared_ptr, so the editor lives until its turn is over even if the
    // screen has let go of it.
    std::shared_ptr<MedicineItemEditor> self = shared_from_this();
    std::function<QCoro::Task<std::optional<T>>()> job = [self, edit, afterClose]() -> QCoro::Task<std::optional<T>> {
        // Tested when the turn comes, not when the edit is queued, so closing also drops edits
        // that were already waiting.
        if (self->m_closed && !afterClose)
            co_return std::nullopt;
        QCoro::Task<T> running = edit();
        co_return co_await std::move(running);
    };
    QCoro::Task<std::optional<T>> queued = m_chain.run<std::optional<T>>(std::move(job));
    co_return co_await std::move(queued);
}

QCoro::Task<> MedicineItemEditor::load(AccountDatabase& records)
{
    // Keeps the editor alive across the co_await; the members are written after it.
    std::shared_ptr<MedicineItemEditor> self = shared_from_this();
    try {
        QCoro::Task<std::optional<Row>> reading = MedicalKitRecords::getMedicalItem(records, m_item.boatId,
                                                                                    m_item.code);
        const std::optional<Row> row = co_await std::move(reading);
        m_state.recordExists = row.has_value();
        if (!row) {
            // Without a row the quantity and fields stay as they are, and the item starts without
            // the "does not expire" mark.
            m_state.noExpiry = false;
        } else {
            m_state.quantity = row->value(QStringLiteral("quantity")).toInt();
            m_state.fields.productName = row->value(QStringLiteral("product_name")).textOrNull().value_or(QString());
            m_state.fields.location = row->value(QStringLiteral("location")).textOrNull().value_or(QString());
            m_state.fields.notes = row->value(QStringLiteral("notes")).textOrNull().value_or(QString());
            const std::optional<QString> stored = row->value(QStringLiteral("expiry_date")).textOrNull();
            // A null or empty stored date means the item does not expire. Text that cannot be
            // parsed is neither case: the mark is off and the expiry in the state is left
            // untouched.
            m_state.noExpiry = !stored || stored->isEmpty();
            if (m_state.noExpiry)
                m_state.fields.expiry.reset();
            else if (const std::optional<QDate> day = medicineExpiryParsed(row->value(QStringLiteral("expiry_date"))))
                m_state.fields.expiry = day;
        }
        m_state.loaded = true;
        m_state.loadFailed = false;
    } catch (const std::exception& error) {
        // loaded is not cleared here, so after an earlier success a failed second load leaves the
        // editor able to write.
        m_state.loadFailed = true;
        debugLine(QStringLiteral("Medical item load failed: ") + errorText(error));
    }
}

QCoro::Task<MedicineItemEditor::Outcome> MedicineItemEditor::changeQuantity(AccountDatabase& records,
                                                                            MedicineItemAccess access, int delta)
{
    if (access.shared && !m_state.recordExists && !access.canUpdate) {
        // Nothing of this item is stored yet and only creating is allowed: Save creates it.
        const qint64 next = m_state.quantity + delta;
        // Only the state moves, and writeAll picks this number up when it finds no row. Starting
        // from 0, two calls with +1 show 2, and Save then creates the record with 2.
        if (!access.canCreate || !medicalQuantityInRange(next))
            co_return Outcome::Skipped;
        m_state.quantity = next;
        co_return Outcome::Done;
    }
    // A change made while another quantity change or a full save is running is skipped rather than
    // queued, so quick repeated presses can count as one.
    if (!canWrite(access) || !m_state.loaded || m_state.quantitySaving || m_state.itemSaving)
        co_return Outcome::Skipped;
    std::shared_ptr<MedicineItemEditor> self = shared_from_this();
    // The job holds a plain pointer, so the database must outlive the queued edit.
    AccountDatabase* database = &records;
    // Set before the first suspension, so that a second call arriving during the wait already sees
    // it.
    m_state.quantitySaving = true;
    Outcome outcome = Outcome::Skipped;
    try {
        QCoro::Task<std::optional<Outcome>> queued = enqueue<Outcome>(
            [self, database, delta] { return self->writeQuantity(*database, delta); }, false);
        outcome = (co_await std::move(queued)).value_or(Outcome::Skipped);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Quantity save failed: ") + errorText(error));
        outcome = Outcome::Failed;
    }
    // Also reached after a failure, since the exception was caught above; a flag left set would
    // block later quantity changes and saves.
    m_state.quantitySaving = false;
    co_return outcome;
}

QCoro::Task<MedicineItemEditor::Outcome> MedicineItemEditor::writeQuantity(AccountDatabase& records, int delta)
{
    QCoro::Task<std::optional<Row>> reading = MedicalKitRecords::getMedicalItem(records, m_item.boatId, m_item.code);
    const std::optional<Row> row = co_await std::move(reading);
    // The delta is applied to the stored count, not the shown one: with 4 stored and 3 shown, +1
    // writes 5. Without a row the count starts from 0.
    const qint64 next = (row ? row->value(QStringLiteral("quantity")).toInt() : 0) + delta;
    if (!medicalQuantityInRange(next))
        co_return Outcome::Skipped;
    // A category already stored is kept; one derived from the code fills in only when there is
    // none.
    const QString stored = row ? row->value(QStringLiteral("category")).textOrNull().value_or(QString()) : QString();
    const QString category = stored.isEmpty() ? medicalCategoryOf(m_item.code) : stored;
    QCoro::Task<> writing = MedicalKitRecords::saveMedicalQuantity(records, m_item.boatId, m_item.code, category,
                                                                   m_item.name, next);
    co_await std::move(writing);
    // The shown quantity moves only after the write has worked, so a failed write leaves the old
    // number on display.
    m_state.quantity = next;
    m_state.recordExists = true;
    co_return Outcome::Done;
}

QCoro::Task<MedicineItemEditor::Outcome> MedicineItemEditor::autoSave(AccountDatabase& records,
                                                                      MedicineItemAccess access, bool afterClose)
{
    std::shared_ptr<MedicineItemEditor> self = shared_from_this();
    AccountDatabase* database = &records;
    // No try block is needed around the write itself, because writeFields catches its exceptions
    // and returns Failed. An edit skipped by closing comes back as nullopt and is reported as
    // Skipped.
    QCoro::Task<std::optional<Outcome>> queued = enqueue<Outcome>(
        [self, database, access] { return self->writeFields(*database, access); }, afterClose);
    co_return (co_await std::move(queued)).value_or(Outcome::Skipped);
}

QCoro::Task<MedicineItemEditor::Outcome> MedicineItemEditor::writeFields(AccountDatabase& records,
                                                                         MedicineItemAccess access)
{
    // Someone who may create but not update does not create the record just by typing; only Save
    // does. Otherwise the first auto-save would create the row and canWrite would then refuse the
    // full save.
    if (access.shared && !m_state.recordExists && !access.canUpdate)
        co_return Outcome::Skipped;
    // Until a load has worked the fields are empty, not the stored values: nothing is written.
    if (!m_state.loaded || !canWrite(access) || m_state.autoSaveRunning)
        co_return Outcome::Skipped;
    m_state.autoSaveRunning = true;
    Outcome outcome = Outcome::Done;
    try {
        // The record call takes the quantity along with the text fields, so the stored count is
        // read in this turn and passed back. This keeps a quantity change that ran earlier on the
        // chain.
        QCoro::Task<std::optional<Row>> reading = MedicalKitRecords::getMedicalItem(records, m_item.boatId,
                                                                                    m_item.code);
        const std::optional<Row> row = co_await std::move(reading);
        // Copied after the read, so typing done during that wait is included, while changes made
        // during the write cannot mix into it.
        const MedicineFields fields = m_state.fields;
        QCoro::Task<> writing = MedicalKitRecords::saveMedicalItem(
            records, m_item.boatId, m_item.code, medicalCategoryOf(m_item.code), medicineEditorExpiry(fields),
            m_item.name, medicineEditorText(fields.productName),
            row ? row->value(QStringLiteral("quantity")).toInt() : 0, fields.location.trimmed(),
            fields.notes.trimmed());
        co_await std::move(writing);
        m_state.recordExists = true;
        debugLine(QStringLiteral("✅ Auto-saved: ") + m_item.code);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("⚠️ Auto-save failed: ") + errorText(error));
        outcome = Outcome::Failed;
    }
    m_state.autoSaveRunning = false;
    co_return outcome;
}

QCoro::Task<MedicineItemEditor::SaveOutcome> MedicineItemEditor::save(AccountDatabase& records,
                                                                      MedicineItemAccess access)
{
    // Quantity changes and full saves exclude each other through these flags. A running auto-save
    // does not block Save, which simply waits behind it on the chain.
    if (!m_state.loaded || m_state.quantitySaving || m_state.itemSaving)
        co_return SaveOutcome{};
    std::shared_ptr<MedicineItemEditor> self = shared_from_this();
    AccountDatabase* database = &records;
    m_state.itemSaving = true;
    SaveOutcome outcome;
    try {
        QCoro::Task<std::optional<SaveOutcome>> queued = enqueue<SaveOutcome>(
            [self, database, access] { return self->writeAll(*database, access); }, false);
        outcome = (co_await std::move(queued)).value_or(SaveOutcome{});
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Medical item save failed: ") + errorText(error));
        outcome.outcome = Outcome::Failed;
    }
    m_state.itemSaving = false;
    co_return outcome;
}

QCoro::Task<MedicineItemEditor::SaveOutcome> MedicineItemEditor::writeAll(AccountDatabase& records,
                                                                          MedicineItemAccess access)
{
    // The right is checked inside the turn because an edit ahead on the chain may have created the
    // row, in which case updating is what must be allowed.
    if (!canWrite(access))
        co_return SaveOutcome{};
    QCoro::Task<std::optional<Row>> reading = MedicalKitRecords::getMedicalItem(records, m_item.boatId, m_item.code);
    const std::optional<Row> row = co_await std::move(reading);
    // The stored count wins when there is a row. Without one, the number shown is used, which
    // carries over changes that changeQuantity kept in the state only.
    const qint64 quantity = row ? row->value(QStringLiteral("quantity")).toInt() : m_state.quantity;
    // Taken from the row read before the write, since the write replaces it. It decides below
    // whether there may be a calendar event to delete.
    const std::optional<QString> stored = row ? row->value(QStringLiteral("expiry_date")).textOrNull() : std::nullopt;
    const MedicineFields fields = m_state.fields;
    QCoro::Task<> writing = MedicalKitRecords::saveMedicalItem(
        records, m_item.boatId, m_item.code, medicalCategoryOf(m_item.code), medicineEditorExpiry(fields), m_item.name,
        medicineEditorText(fields.productName), quantity, fields.location.trimmed(), fields.notes.trimmed());
    co_await std::move(writing);
    m_state.recordExists = true;
    // The row is stored from here on, so the outcome stays Done whatever happens to the reminders
    // or the calendar.
    SaveOutcome outcome{Outcome::Done, access.shared, false};
    if (access.shared)
        co_return outcome;

    // Has its own try block so that a reminder failure neither marks the save as failed nor stops
    // the calendar step.
    try {
        QCoro::Task<int> reminders = ExpiryNotificationService::instance().reschedule(m_item.language);
        co_await std::move(reminders);
        debugLine(QStringLiteral("OK: Medicine notifications rescheduled"));
    } catch (const std::exception& error) {
        // No stack is kept in C++; the error's type stands in for where it came from.
        debugLine(QStringLiteral("ERR: Medicine notifications failed: ") + errorText(error) + QLatin1Char('\n')
                  + QString::fromLatin1(typeid(error).name()));
    }
    const bool storedHadExpiry = stored && !stored->isEmpty();
    // A date now means the event is created or updated; no date now but one stored before means it
    // is deleted; no date in either place means the calendar is not called.
    if (ExpiryNotificationService::instance().isCalendarEnabled() && (fields.expiry || storedHadExpiry)) {
        try {
            const std::optional<QString> product = medicineEditorText(fields.productName);
            QCoro::Task<> calendar = syncCalendar(records, fields.expiry, product.value_or(m_item.name));
            co_await std::move(calendar);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("⚠️ Medicine Calendar sync failed: ") + errorText(error));
            outcome.calendarFailed = true;
        }
    }
    co_return outcome;
}

QCoro::Task<> MedicineItemEditor::syncCalendar(AccountDatabase& records, std::optional<QDate> expiry, QString eventName)
{
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(records, m_item.boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    // The boat's UUID is passed to both calendar calls, so nothing can be done without it. This
    // and the other exceptions here are caught in writeAll, which turns them into calendarFailed.
    if (!boat || !boat->uuid() || boat->uuid()->isEmpty())
        throw AppError(QStringLiteral("Boat UUID is required for Calendar sync."));
    CalendarService& calendar = CalendarService::instance();
    if (!expiry) {
        // Only reached when the stored row had an expiry: its event goes with it.
        QCoro::Task<bool> deleting = calendar.deleteMedicineEvent(*boat->uuid(), m_item.code);
        if (!co_await std::move(deleting))
            throw AppError(QStringLiteral("Google Calendar medicine deletion failed"));
        debugLine(QStringLiteral("🗑️ Medicine Calendar event deleted"));
        co_return;
    }
    QCoro::Task<std::optional<QString>> scheduling = calendar.scheduleMedicine(boat->name(), *boat->uuid(), *expiry,
                                                                               m_item.language, m_item.code, eventName);
    const std::optional<QString> eventId = co_await std::move(scheduling);
    if (!eventId)
        throw AppError(QStringLiteral("Google Calendar medicine update failed"));
    debugLine(QStringLiteral("✅ Medicine Calendar event created/updated: ") + *eventId);
}

QCoro::Task<std::optional<QString>> MedicineItemEditor::backupAfterSave()
{
    try {
        // Works on no editor state and does not use the chain; save does not call it, so a caller
        // has to start it separately. Failures are returned as text instead of being thrown.
        QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(WebAuthTokenStore::instance().email());
        co_await std::move(backup);
        debugLine(QStringLiteral("OK: Medicine Drive backup completed"));
        co_return std::nullopt;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("WARN: Medicine Drive backup failed: ") + errorText(error));
        co_return errorText(error);
    }
}

} // namespace pelorin
