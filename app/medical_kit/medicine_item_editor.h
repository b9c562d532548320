#pragma once

#include "app/core/serial_queue.h"
#include "app/medical_kit/medicine_details_rules.h"
#include "app/ui/route_names.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What the screen's place may do with the item, asked when an edit is queued. Outside a shared
// boat every answer is yes.
struct MedicineItemAccess {
    bool shared = false;
    bool canCreate = true;
    bool canUpdate = true;
};

// One open item of a boat's medical kit: what the editor shows and the edits it makes. Every
// edit (quantity, auto-save, full save) runs on one chain, one after another in the order
// queued, and reads the stored row inside its turn. Held by shared pointer so that an edit
// still on the chain keeps it alive; once closed, queued edits are skipped except those queued
// to run after closing.
class MedicineItemEditor : public std::enable_shared_from_this<MedicineItemEditor> {
public:
    struct State {
        bool recordExists = false;
        bool loaded = false;
        bool loadFailed = false;
        bool quantitySaving = false;
        bool itemSaving = false;
        bool autoSaveRunning = false;
        qint64 quantity = 0;
        bool noExpiry = false;
        MedicineFields fields;
    };

    enum class Outcome { Done, Skipped, Failed };

    struct SaveOutcome {
        Outcome outcome = Outcome::Skipped;
        bool shared = false;
        bool calendarFailed = false;
    };

    static std::shared_ptr<MedicineItemEditor> create(MedicineDetailsArguments item);

    const MedicineDetailsArguments& item() const { return m_item; }
    const State& state() const { return m_state; }
    bool canWrite(const MedicineItemAccess& access) const;
    // The screen's own edits of the fields, which nothing writes until an auto-save or Save.
    void setFields(const MedicineFields& fields) { m_state.fields = fields; }
    // Ticking "does not expire" clears the date; clearing it only clears the mark.
    void setNoExpiry(bool noExpiry);
    void setExpiry(const QDate& day);

    // Reads the stored row; a failure sets loadFailed and writes its diagnostic line.
    QCoro::Task<> load(AccountDatabase& records);
    // +1 or -1. Inside a shared boat without a record and without the update right only the
    // shown quantity moves (Save creates the record). Failed: the quantity could not be saved.
    QCoro::Task<Outcome> changeQuantity(AccountDatabase& records, MedicineItemAccess access, int delta);
    // Writes the fields (the state's, as they are now) with the stored quantity. afterClose:
    // also when the editor has been closed by then (the screen's last typing).
    QCoro::Task<Outcome> autoSave(AccountDatabase& records, MedicineItemAccess access, bool afterClose = false);
    // Writes everything, then outside a shared boat the reminders and the calendar event.
    QCoro::Task<SaveOutcome> save(AccountDatabase& records, MedicineItemAccess access);
    // Edits still queued are skipped from now on.
    void close() { m_closed = true; }

    // The account's drive backup after a save; the failure's text, or none when it worked.
    static QCoro::Task<std::optional<QString>> backupAfterSave();

private:
    explicit MedicineItemEditor(MedicineDetailsArguments item) : m_item(std::move(item)) { }

    // The edit in its turn on the chain; none when it was skipped because the editor closed.
    template <typename T> QCoro::Task<std::optional<T>> enqueue(std::function<QCoro::Task<T>()> edit, bool afterClose);
    QCoro::Task<Outcome> writeQuantity(AccountDatabase& records, int delta);
    QCoro::Task<Outcome> writeFields(AccountDatabase& records, MedicineItemAccess access);
    QCoro::Task<SaveOutcome> writeAll(AccountDatabase& records, MedicineItemAccess access);
    QCoro::Task<> syncCalendar(AccountDatabase& records, std::optional<QDate> expiry, QString eventName);

    MedicineDetailsArguments m_item;
    State m_state;
    SerialQueue m_chain;
    bool m_closed = false;
};

} // namespace pelorin
