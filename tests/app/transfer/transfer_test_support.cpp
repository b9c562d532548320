/*
 * Builds and opens transfer files with plain OpenSSL calls, and prepares database contents for the
 * transfer tests. Sealing and opening share one key derivation and one layout: a 34-byte header of
 * 6 fixed bytes, salt and nonce, then the ciphertext, then a 16-byte tag. A payload usually gets
 * its checksum first and is sealed afterwards, because the checksum belongs to the encrypted text.
 * The boat filler and the snapshot work on the database and on files in a folder, so a test can
 * compare the state before and after an operation.
 */
#include "tests/app/transfer/transfer_test_support.h"

#include "app/store/database.h"
#include "tests/app/store/record_test.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <openssl/evp.h>

namespace pelorin::test {

namespace {

// Derives the 32-byte AES-256 key with PBKDF2, HMAC-SHA256 and 600000 rounds. The hash, round
// count and key length are not stored in the file, so both sides must agree on them; changing one
// here makes existing files fail at the tag.
QByteArray pbkdf2Key(const QString& password, const QByteArray& salt)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(32, '\0');
    PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), 600000, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// The pointer belongs to the array and is valid only while that array lives unchanged.
const unsigned char* testBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

// The header does not record lengths, so salt must be 16 bytes and nonce 12; the opening function
// cuts at these fixed offsets.
QByteArray sealTransferWithOpenSsl(const QString& password, const QByteArray& salt, const QByteArray& nonce,
                                   const QByteArray& payload)
{
    // The length 6 is given because the literal contains a zero byte, at which a plain C string
    // would end after 4.
    const QByteArray header = QByteArray("BKBK\x00\x01", 6) + salt + nonce;
    const QByteArray key = pbkdf2Key(password, salt);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // GCM ciphertext is as long as its plaintext, so the buffer needs only 16 bytes more, for the
    // tag.
    QByteArray cipher(payload.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    int length = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, testBytes(key), testBytes(nonce));
    // A null output passes the header as additional authenticated data: it stays readable, but a
    // changed byte in it makes the tag fail. This must come before the payload.
    EVP_EncryptUpdate(context, nullptr, &length, testBytes(header), int(header.size()));
    EVP_EncryptUpdate(context, out, &length, testBytes(payload), int(payload.size()));
    EVP_EncryptFinal_ex(context, out + length, &length);
    // The tag exists only after the final call. It goes right behind the ciphertext, at the
    // payload's length: a payload of 100 bytes puts it at 100 to 115.
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, out + payload.size());
    EVP_CIPHER_CTX_free(context);
    return header + cipher;
}

QByteArray openTransferWithOpenSsl(const QByteArray& file, const QString& password)
{
    // Offsets follow the sealing layout: 6 fixed bytes, salt at 6 to 21, nonce at 22 to 33,
    // ciphertext from 34, and the tag in the last 16.
    const QByteArray header = file.left(34);
    const QByteArray key = pbkdf2Key(password, file.mid(6, 16));
    const QByteArray nonce = file.mid(22, 12);
    const QByteArray cipher = file.mid(34, file.size() - 34 - 16);
    QByteArray tag = file.right(16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // The spare byte keeps the buffer non-empty for an empty payload; it is cut off again before
    // returning.
    QByteArray plain(cipher.size() + 1, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, testBytes(key), testBytes(nonce));
    EVP_DecryptUpdate(context, nullptr, &length, testBytes(header), int(header.size()));
    EVP_DecryptUpdate(context, out, &length, testBytes(cipher), int(cipher.size()));
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    // The final call compares the tag, which must be set beforehand. Decrypted bytes are already
    // in the buffer by then, so on a mismatch they are dropped and an empty array is returned.
    const bool verified = EVP_DecryptFinal_ex(context, out + length, &length) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!verified)
        return {};
    plain.truncate(cipher.size());
    return plain;
}

QByteArray withTransferChecksum(const QByteArray& payloadText)
{
    // The hash covers the text as it was before the insertion, so a check has to leave the
    // checksum member out. For example, {"a":1} is hashed as it stands and becomes
    // {"a":1,"checksum":"..."}. The leading comma requires at least one member in the object.
    const QByteArray hash = QCryptographicHash::hash(payloadText, QCryptographicHash::Sha256).toHex();
    QByteArray text = payloadText;
    text.insert(text.lastIndexOf('}'), ",\"checksum\":\"" + hash + "\"");
    return text;
}

// The boat row goes in first because the other rows refer to its id. The attachment bytes are
// returned so that a test can compare them after a transfer.
FilledBoat fillTransferBoat(Database& db, const QString& documentsFolder, const QString& name)
{
    FilledBoat boat;
    boat.name = name;
    boat.boatId = addRow(db, QStringLiteral("boats"),
                         {{QStringLiteral("name"), name},
                          {QStringLiteral("uuid"), QStringLiteral("boat-") + name},
                          {QStringLiteral("vessel_type"), QStringLiteral("Sailing Yacht")},
                          {QStringLiteral("calendar_event_id"), QStringLiteral("event-1")},
                          {QStringLiteral("created_at"), QStringLiteral("2025-03-14T09:26:53.589")},
                          {QStringLiteral("updated_at"), QStringLiteral("2025-03-14T09:26:53.589")}});
    const SqlValue id(boat.boatId);

    boat.pdf = QByteArray("%PDF-1.4\n% a registration certificate\n%%EOF\n");
    // The array size includes the closing zero, so one is subtracted to keep just the image bytes.
    static constexpr char kJpeg[] = "\xFF\xD8\xFF\xE0 insurance scan \xFF\xD9";
    boat.jpeg = QByteArray(kJpeg, sizeof kJpeg - 1);
    const auto attach = [&](const QString& key, const QString& fileName, const QString& type, const QByteArray& bytes) {
        // The boat id in front keeps equal file names of different boats apart: boat 3 gets
        // 3_insurance.jpg.
        const QString path = documentsFolder + QLatin1Char('/') + QString::number(boat.boatId) + QLatin1Char('_')
            + fileName;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        // The note mixes Greek letters, quotes and a line break, so a transfer that escapes or
        // encodes text wrongly shows up.
        addRow(db, QStringLiteral("document_records"),
               {{QStringLiteral("boat_id"), id},
                {QStringLiteral("document_key"), key},
                {QStringLiteral("notes"), QStringLiteral("Σημείωση \"μία\"\n")},
                {QStringLiteral("cost"), 12.5},
                {QStringLiteral("attachment_path"), path},
                {QStringLiteral("attachment_name"), fileName},
                {QStringLiteral("attachment_type"), type}});
    };
    attach(QStringLiteral("registration"), QStringLiteral("Registration.PDF"), QStringLiteral("application/pdf"),
           boat.pdf);
    attach(QStringLiteral("insurance"), QStringLiteral("insurance.jpg"), QStringLiteral("image/jpeg"), boat.jpeg);
    addRow(db, QStringLiteral("document_records"),
           {{QStringLiteral("boat_id"), id}, {QStringLiteral("document_key"), QStringLiteral("flares")}});

    // These rows set nothing but the boat, leaving the other columns to the table's defaults.
    for (const char* table : {"medical_items", "service_records", "service_history", "maintenance_tasks",
                              "maintenance_log", "engine_hours", "fuel_records", "boat_config", "service_checklists"})
        addRow(db, QString::fromLatin1(table), {{QStringLiteral("boat_id"), id}});
    // Gives the service record a calendar event different from the boat's own event-1, so the two
    // can be told apart.
    db.execute(QStringLiteral("UPDATE service_records SET calendar_event_id = 'event-2' WHERE boat_id = ?"), {id});

    // The power unit is inserted first because the second row stores its id, a link within the
    // same table that a transfer must map to new ids.
    const qint64 powerUnit = addRow(db, QStringLiteral("hydraulic_equipment"), {{QStringLiteral("boat_id"), id}});
    addRow(db, QStringLiteral("hydraulic_equipment"),
           {{QStringLiteral("boat_id"), id}, {QStringLiteral("power_unit_id"), powerUnit}});

    // Movements point to an item, not to the boat. Two items with an in and an out each give four
    // movements, enough to notice one attached to the wrong item.
    for (int i = 0; i < 2; ++i) {
        const qint64 item = addRow(db, QStringLiteral("inventory_items"),
                                   {{QStringLiteral("boat_id"), id}, {QStringLiteral("quantity"), 3.5}});
        addRow(db, QStringLiteral("inventory_movements"),
               {{QStringLiteral("item_id"), item}, {QStringLiteral("movement_type"), QStringLiteral("in")}});
        addRow(db, QStringLiteral("inventory_movements"),
               {{QStringLiteral("item_id"), item}, {QStringLiteral("movement_type"), QStringLiteral("out")}});
    }
    return boat;
}

// Collects table rows and file paths. File contents are not read, so a file rewritten in place
// leaves the snapshot equal.
TransferSnapshot snapshotTransferState(Database& db, const QString& folder)
{
    TransferSnapshot snapshot;
    // Table names come from the schema, so a new table is covered without a change here; SQLite's
    // own bookkeeping tables are left out.
    for (const Row& table :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        const QString name = table.value(QStringLiteral("name")).toText();
        // A fixed row order is needed because the rows are compared in sequence. The name is
        // quoted into the text, as SQL cannot bind a table name as a parameter.
        snapshot.tables[name] = db.query(
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quoteIdentifier(name)));
    }
    // Folders and hidden entries count too, so an empty folder or hidden temporary file left
    // behind is noticed.
    QDirIterator files(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        snapshot.files << files.next();
    // Directory iteration promises no order, so the list is sorted to make two snapshots
    // comparable.
    snapshot.files.sort();
    return snapshot;
}

} // namespace pelorin::test
