/*
 * Reads, stores and removes the one attachment a shared document record can carry. Each call first
 * has its arguments checked, then the caller's permission is tested in the same database step that
 * touches the record. Storing and removing are one operation with different values, guarded by the
 * record's revision so that a change based on old data is refused. Name and bytes are written
 * together, and a NULL name marks a record without an attachment.
 */
#include "cloud/functions/crew_attachments.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_record_values.h"
#include "cloud/functions/crew_workspace_access.h"

#include <QByteArray>

namespace pelorin::cloud {

namespace {

constexpr int kMaxAttachmentNameLength = 200;

// The record a call names: the table must be document_records, the id a shared record id.
QString attachmentRecordId(const Json& data)
{
    const auto table = data.find("table");
    if (table == data.end() || !table->is_string() || table->get<std::string>() != "document_records")
        throw CallableError(CallableStatus::InvalidArgument, "Only document_records carry attachments.");
    const auto id = data.find("recordId");
    if (id == data.end() || !id->is_string() || !isSharedRecordId(id->get<std::string>()))
        throw CallableError(CallableStatus::InvalidArgument, "recordId must be a shared record id.");
    return QString::fromStdString(id->get<std::string>());
}

qint64 attachmentRevision(const Json& data)
{
    const auto revision = data.find("revision");
    if (revision == data.end() || !revision->is_number_integer() || revision->get<qint64>() < 0)
        throw CallableError(CallableStatus::InvalidArgument, "revision must be a whole number.");
    return revision->get<qint64>();
}

// A file name as a user's machine will save it: no folder, no drive, nothing unprintable.
QString attachmentName(const Json& data)
{
    const auto given = data.find("name");
    // A missing name or one that is not a text becomes empty and is refused below with the same
    // message as any other bad name.
    const QString name = given != data.end() && given->is_string() ? QString::fromStdString(given->get<std::string>())
                                                                   : QString();
    const auto refuse = [] {
        throw CallableError(CallableStatus::InvalidArgument,
                            "name must be a file name of 1 to 200 characters without folders or control characters.");
    };
    // The length is counted in code points, so a character outside the basic plane, such as an
    // emoji, counts as 1 and not as the 2 units QString stores.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.toUcs4().size() > kMaxAttachmentNameLength)
        refuse();
    for (const char32_t c : name.toUcs4()) {
        // The line and paragraph separators U+2028 and U+2029 are named one by one because Unicode
        // does not class them as control characters. The colon is refused for the sake of drive
        // prefixes such as C:.
        if (c == '/' || c == '\\' || c == ':' || QChar::category(c) == QChar::Other_Control || c == 0x2028
            || c == 0x2029)
            refuse();
    }
    return name;
}

bool isAttachmentBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard Base64 as RFC 4648 writes it: padded to whole quads, no other character, and the
// unused bits of the last quad zero (the one text that encodes these bytes).
QByteArray attachmentBytes(const Json& data)
{
    const auto given = data.find("base64");
    const auto refuse = [](const char* why) { throw CallableError(CallableStatus::InvalidArgument, why); };
    if (given == data.end() || !given->is_string())
        refuse("base64 must be a text.");
    const std::string& text = given->get_ref<const std::string&>();
    // Checked before decoding, so an oversized text is turned away without the work. Base64 writes
    // each started group of 3 bytes as 4 characters: a limit of 4 bytes would allow (4 + 2) / 3 *
    // 4 = 8 characters.
    if (text.size() > (CrewAttachments::kMaxBytes + 2) / 3 * 4)
        refuse("The attachment is larger than 512 KB.");
    // At most two padding signs are counted. A third one is left to the loop below, which refuses
    // it because it is not in the alphabet.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    if (text.size() % 4 != 0)
        refuse("base64 must be standard padded Base64.");
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!isAttachmentBase64Char(text[i]))
            refuse("base64 must be standard padded Base64.");
    }
    const QByteArray encoded = QByteArray::fromStdString(text);
    const QByteArray bytes = QByteArray::fromBase64(encoded);
    // By default Qt's decoder skips what it cannot read, so only encoding the bytes again proves
    // the text exact. "QR==" decodes to the letter A, which encodes as "QQ==", so it is refused.
    if (bytes.toBase64() != encoded)
        refuse("base64 must be standard padded Base64.");
    // The text limit is rounded up to whole groups and can let through up to 2 bytes too many:
    // with a limit of 4 bytes, 8 characters may hold 6. The decoded size settles it.
    if (std::size_t(bytes.size()) > CrewAttachments::kMaxBytes)
        refuse("The attachment is larger than 512 KB.");
    return bytes;
}

[[noreturn]] void refuseMissingRecord()
{
    throw CallableError(CallableStatus::NotFound, "Shared record not found.");
}

} // namespace

Json CrewAttachments::get(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString recordId = attachmentRecordId(data);
    const Rows rows = m_store.withDatabase([&](Database& db) {
        // The permission is required before the record is looked up, so a caller without it cannot
        // find out which record ids exist.
        crewCallerAccess(db, workspaceId, caller).require("documents.download");
        return db.query(QStringLiteral("SELECT attachment_name, attachment FROM crew_records"
                                       " WHERE workspace_id = ? AND table_key = 'document_records' AND id = ?"),
                        {workspaceId, recordId});
    });
    if (rows.empty())
        refuseMissingRecord();
    if (rows.front()["attachment_name"].isNull())
        throw CallableError(CallableStatus::NotFound, "This record has no attachment.");
    return Json{{"name", rows.front()["attachment_name"].toText().toStdString()},
                {"base64", rows.front()["attachment"].toBlob().toBase64().toStdString()}};
}

Json CrewAttachments::put(const VerifiedCaller& caller, const Json& data)
{
    const QString name = attachmentName(data);
    // The name has been checked by now, so a bad one is refused before the bytes are decoded.
    return change(caller, data, SqlValue(name), SqlValue(attachmentBytes(data)));
}

Json CrewAttachments::remove(const VerifiedCaller& caller, const Json& data)
{
    // NULL for both columns clears the attachment; the record itself stays.
    return change(caller, data, SqlValue(), SqlValue());
}

// The permission, the revision check, the write and the quota check share one transaction, so no
// other change can slip in between them and any refusal leaves the record as it was.
Json CrewAttachments::change(const VerifiedCaller& caller, const Json& data, const SqlValue& name,
                             const SqlValue& bytes)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString recordId = attachmentRecordId(data);
    const qint64 revision = attachmentRevision(data);
    m_store.inTransaction([&](Database& db) {
        crewCallerAccess(db, workspaceId, caller).require("documents.update");
        const SqlValue current = db.scalar(
            QStringLiteral(
                "SELECT revision FROM crew_records WHERE workspace_id = ? AND table_key = 'document_records' AND id = ?"),
            {workspaceId, recordId});
        if (current.isNull())
            refuseMissingRecord();
        // If the client read the record at revision 3 and it now stands at 4, the change is
        // refused and the client has to read again before it can replace or remove anything.
        if (current.toInt() != revision)
            throw CallableError(CallableStatus::FailedPrecondition, "This record changed. Refresh the shared boat.");
        db.execute(QStringLiteral("UPDATE crew_records SET attachment_name = ?, attachment = ?"
                                  " WHERE workspace_id = ? AND table_key = 'document_records' AND id = ?"),
                   {name, bytes, workspaceId, recordId});
        // The records' triggers have counted the new bytes: past the quota the change rolls back.
        const std::int64_t quota = m_store.quotas().attachmentBytesPerWorkspace;
        // Checking after the write credits the bytes being replaced. With a quota of 100 and 90 in
        // use, 20 of them by this record, a new file of 25 gives 95 and passes. A total equal to
        // the quota is allowed. Removal skips the check, so a workspace over its quota can still
        // free space.
        if (!bytes.isNull()
            && db.scalar(QStringLiteral("SELECT attachment_bytes FROM crew_workspace_usage WHERE workspace_id = ?"),
                         {workspaceId})
                    .toInt()
                > quota)
            throw CallableError(CallableStatus::ResourceExhausted,
                                "This shared boat is full: it may keep at most " + quotaSizeText(quota)
                                    + " of attachments. Remove attachments before adding more.");
    });
    return Json::object();
}

} // namespace pelorin::cloud
