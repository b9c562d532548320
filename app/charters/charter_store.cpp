/*
 * Reads and writes charters, their passengers and their APA entries in SQLite, through the
 * Database each call is given; nothing is kept between calls. Saving a passenger or an APA entry
 * checks the row before the write, so a refused one leaves the tables as they were. Deleting a
 * charter and setting its initial APA take several statements, which run inside one Transaction
 * and count only once commit() is reached. APA writes need a stored charter, so the charter has to
 * be saved before its ledger. Bad arguments throw ArgumentError or FormatError, and a row that
 * should be there but is not throws StateError.
 */
#include "app/charters/charter_store.h"

#include "app/core/errors.h"
#include "app/finance/finance_support.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

namespace pelorin {

namespace {

// Selects a constant with LIMIT 1, so the answer costs at most one small row. Both APA writers
// call it so that no ledger row is added for a charter that was not stored.
bool coCharterExists(Database& db, const QString& charterUuid)
{
    return !db.query(QStringLiteral("SELECT 1 FROM boat_charters WHERE uuid = ? LIMIT 1"), {charterUuid}).empty();
}

// Replaces NULL with an empty text and passes other values on unchanged, which lets optional
// columns be left out of the row a caller hands in.
SqlValue coTextOrEmpty(const SqlValue& value)
{
    return value.isNull() ? SqlValue(QString()) : value;
}

} // namespace

void CharterStore::deleteCharter(Database& db, const QString& uuid, qint64 boatId, bool withSideRows)
{
    // A uuid of blanks only is refused too. The trimmed text serves the test alone; the statements
    // below use the uuid as given.
    if (uuid.trimmed().isEmpty())
        throw ArgumentError(QStringLiteral("Missing charter UUID"));

    Transaction transaction(db);
    // Matching the boat as well as the uuid means a charter that has moved to another boat is not
    // deleted through its old one. Any count other than 1 throws before commit(), and before a
    // side row is touched.
    if (db.execute(QStringLiteral("DELETE FROM boat_charters WHERE uuid = ? AND boat_id = ?"), {uuid, boatId}) != 1)
        throw StateError(QStringLiteral("Charter not found or already deleted"));
    // Side rows of a charter that no longer exists would block every later backup.
    if (withSideRows) {
        for (const char* table :
             {"boat_charter_apa", "boat_charter_passengers", "bareboat_charter_details", "charter_operating_modes",
              "charter_log_entries", "charter_extra_receipts", "charter_vat_settings"}) {
            const QString name = QString::fromLatin1(table);
            // Tables that this database does not have are passed over, since a DELETE on a missing
            // table would fail and take the whole deletion with it. The table name can be put into
            // the SQL text because it comes from the fixed list above; the uuid stays a bound
            // value.
            if (db.tableExists(name))
                db.execute(QStringLiteral("DELETE FROM %1 WHERE charter_uuid = ?").arg(name), {uuid});
        }
    }
    transaction.commit();
}

// Passengers come in the order they were first stored, and the name settles ties between equal
// created_at texts.
Rows CharterStore::passengers(Database& db, const QString& charterUuid)
{
    return db.query(QStringLiteral("SELECT * FROM boat_charter_passengers WHERE charter_uuid = ? "
                                   "ORDER BY created_at ASC, full_name ASC"),
                    {charterUuid});
}

// Stores a new passenger or replaces a stored one. The required fields are checked first, then the
// time stamps are filled in on a copy, so the caller's row stays unchanged.
void CharterStore::savePassenger(Database& db, const Row& passenger)
{
    for (const char* field : {"uuid", "charter_uuid", "full_name", "document_number", "sex", "nationality",
                              "birth_date", "embarkation_date", "embarkation_time", "embarkation_port"}) {
        const SqlValue value = passenger.value(QString::fromLatin1(field));
        // Blanks count as missing: a full_name of two spaces is refused just like NULL.
        if (value.isNull() || value.toText().trimmed().isEmpty())
            throw FormatError(QStringLiteral("Missing passenger manifest fields."));
    }
    const QString sex = passenger.value(QStringLiteral("sex")).toText();
    // The comparison is exact and untrimmed, so "m" or "M " is refused.
    if (sex != QLatin1String("M") && sex != QLatin1String("F"))
        throw FormatError(QStringLiteral("Sex must be M or F."));

    const QString now = FinanceSupport::nowUtcText();
    Row copy = passenger;
    copy.set(QStringLiteral("notes"), coTextOrEmpty(passenger.value(QStringLiteral("notes"))));
    copy.set(QStringLiteral("updated_at"), now);
    // An edit has to bring the stored created_at along. Without it the passenger gets the current
    // time and moves to a later place in the list that passengers() gives.
    if (passenger.value(QStringLiteral("created_at")).isNull())
        copy.set(QStringLiteral("created_at"), now);
    // REPLACE lets one call serve both adding and editing: a row that conflicts on a unique key
    // gives way to the new one as a whole, so the caller passes the complete passenger, not just
    // the changed columns.
    db.insert(QStringLiteral("boat_charter_passengers"), copy, QStringLiteral("REPLACE"));
}

int CharterStore::deletePassenger(Database& db, const QString& uuid, const QString& charterUuid)
{
    // No row found is not an error here, unlike in deleteApaEntry(): the caller gets 0 and
    // decides.
    return db.execute(QStringLiteral("DELETE FROM boat_charter_passengers WHERE uuid = ? AND charter_uuid = ?"),
                      {uuid, charterUuid});
}

Rows CharterStore::apaEntries(Database& db, const QString& charterUuid)
{
    return db.query(QStringLiteral("SELECT * FROM boat_charter_apa WHERE charter_uuid = ? "
                                   "ORDER BY entry_date ASC, created_at ASC"),
                    {charterUuid});
}

void CharterStore::addApaEntry(Database& db, const Row& entry)
{
    const QString charterUuid = entry.value(QStringLiteral("charter_uuid")).toText();
    const QString kind = entry.value(QStringLiteral("kind")).toText();
    const SqlValue amount = entry.value(QStringLiteral("amount_cents"));
    const bool knownKind = kind == QLatin1String("initial") || kind == QLatin1String("topup")
        || kind == QLatin1String("expense") || kind == QLatin1String("refund");
    // Amounts are whole cents above zero for each kind, refunds and expenses included, so the
    // direction of the money lies in kind and not in the sign. An amount of 12500 passes; 0, -500
    // or a value not held as an integer is refused.
    if (charterUuid.isEmpty() || !knownKind || !amount.isInteger() || amount.toInt() <= 0)
        throw ArgumentError(QStringLiteral("Invalid APA entry"));
    if (!coCharterExists(db, charterUuid))
        throw StateError(QStringLiteral("Save the charter first"));

    db.execute(QStringLiteral("INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, category, entry_date, "
                              "description, location, receipt_reference, amount_cents, created_at) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {entry.value(QStringLiteral("uuid")), charterUuid, kind,
                coTextOrEmpty(entry.value(QStringLiteral("category"))), entry.value(QStringLiteral("entry_date")),
                coTextOrEmpty(entry.value(QStringLiteral("description"))),
                entry.value(QStringLiteral("location")).toText().trimmed(),
                coTextOrEmpty(entry.value(QStringLiteral("receipt_reference"))), amount, FinanceSupport::nowUtcText()});
}

void CharterStore::deleteApaEntry(Database& db, const QString& uuid, const QString& charterUuid)
{
    if (db.execute(QStringLiteral("DELETE FROM boat_charter_apa WHERE uuid = ? AND charter_uuid = ?"),
                   {uuid, charterUuid})
        != 1)
        throw StateError(QStringLiteral("APA entry not found"));
}

// Keeps a charter at no more than one 'initial' entry: 0 removes it, and a positive amount creates
// it or overwrites the one there. Other kinds of entry are not touched.
void CharterStore::setInitialApa(Database& db, const QString& charterUuid, qint64 amountCents)
{
    if (charterUuid.isEmpty() || amountCents < 0)
        throw ArgumentError(QStringLiteral("Invalid initial APA"));

    Transaction transaction(db);
    if (!coCharterExists(db, charterUuid))
        throw StateError(QStringLiteral("Save the charter first"));
    // Oldest first, because the update below keeps the first row and drops the others.
    const Rows initial = db.query(QStringLiteral("SELECT uuid FROM boat_charter_apa WHERE charter_uuid = ? "
                                                 "AND kind = 'initial' ORDER BY created_at ASC"),
                                  {charterUuid});
    if (amountCents == 0) {
        db.execute(QStringLiteral("DELETE FROM boat_charter_apa WHERE charter_uuid = ? AND kind = 'initial'"),
                   {charterUuid});
    } else if (initial.empty()) {
        db.execute(QStringLiteral("INSERT INTO boat_charter_apa (uuid, charter_uuid, kind, category, entry_date, "
                                  "description, receipt_reference, amount_cents, created_at) "
                                  "VALUES (?, ?, 'initial', 'initial', ?, '', '', ?, ?)"),
                   {FinanceSupport::newUuid(), charterUuid, FinanceSupport::todayLocalText(), amountCents,
                    FinanceSupport::nowUtcText()});
    } else {
        // Only the amount changes, so the entry keeps its uuid, its date and its place in the
        // ledger.
        db.execute(QStringLiteral("UPDATE boat_charter_apa SET amount_cents = ? WHERE uuid = ?"),
                   {amountCents, initial.front().value(QStringLiteral("uuid"))});
        // Further 'initial' rows are folded away. With stored amounts 50000, 20000 and 10000 and a
        // new amount of 80000, the first row becomes 80000 and the rows at 1 and 2 are deleted.
        for (size_t i = 1; i < initial.size(); ++i)
            db.execute(QStringLiteral("DELETE FROM boat_charter_apa WHERE uuid = ?"),
                       {initial[i].value(QStringLiteral("uuid"))});
    }
    transaction.commit();
}

// The IN test treats the two rowid lists as a set, so a row is returned once even if both name it.
// yearMark may stand anywhere in start_date: "2024" is found in "2024-05-01". A NULL start_date
// makes the test NULL and leaves the row out.
Rows CharterStore::chartersOfYear(Database& db, qint64 boatId, const QString& yearMark)
{
    // The rowid lists reach both kinds through indexes (the odd ones through partial indexes).
    return db.query(
        QStringLiteral("SELECT * FROM boat_charters WHERE rowid IN (SELECT rowid FROM boat_charters WHERE boat_id = ?1 "
                       "UNION ALL SELECT rowid FROM boat_charters WHERE typeof(boat_id) <> 'integer') "
                       "AND instr(start_date, ?2) > 0 ORDER BY start_date DESC"),
        {SqlValue(boatId), yearMark});
}

std::optional<Row> CharterStore::charter(Database& db, const QString& uuid)
{
    Rows rows = db.query(QStringLiteral("SELECT * FROM boat_charters WHERE uuid = ? LIMIT 1"), {uuid});
    if (rows.empty())
        return std::nullopt;
    // Moves the row out of the local result, which is dropped right after, instead of copying it.
    return std::move(rows.front());
}

} // namespace pelorin
