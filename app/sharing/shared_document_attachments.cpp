/*
 * Finds, fetches, sends and removes the file attached to a shared boat's document record, and
 * works out which of these actions to offer. find() comes first: it turns a document key into a
 * record id and revision, and the other three operations send these back through
 * recordArguments(). The requests go to the crew service by way of sharedDocumentCall(). Nothing
 * is remembered between operations except the boat and the workspace id, so the caller holds the
 * record and passes it in.
 */
#include "app/sharing/shared_document_attachments.h"

#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_record_pages.h"
#include "app/crew/shared_rows.h"
#include "app/sharing/shared_boat_database.h"
#include "app/sharing/shared_boat_publisher.h"

#include <QFile>
#include <QFileInfo>

namespace pelorin {

namespace {

const QString kSharedDocumentsTable = QStringLiteral("document_records");

// A free function around the service's member call, so that find() can hand it to
// crewRecordPages() as the way to fetch.
QCoro::Task<JsonValue> sharedDocumentCall(QString op, JsonValue arguments)
{
    QCoro::Task<JsonValue> answer = CrewAccessService::instance().call(std::move(op), std::move(arguments));
    co_return co_await std::move(answer);
}

[[noreturn]] void sharedDocumentTooLarge()
{
    const QString greek = QStringLiteral("PDF / JPG / PNG: έως 512 KB.");
    throw ArgumentError(greek, greek);
}

} // namespace

// With an attachment and only the update right, the result is Choose, Remove; with neither an
// attachment nor the update right it is empty.
std::vector<SharedAttachmentAction> sharedAttachmentActions(bool hasAttachment, bool mayDownload, bool mayUpdate)
{
    std::vector<SharedAttachmentAction> actions;
    if (hasAttachment && mayDownload)
        actions.push_back(SharedAttachmentAction::Download);
    if (mayUpdate)
        actions.push_back(SharedAttachmentAction::Choose);
    if (hasAttachment && mayUpdate)
        actions.push_back(SharedAttachmentAction::Remove);
    return actions;
}

QString sharedAttachmentActionText(SharedAttachmentAction action, const QString& language)
{
    switch (action) {
    case SharedAttachmentAction::Download:
        return pickText(language, "Άνοιγμα / λήψη", "Open / download");
    case SharedAttachmentAction::Choose:
        return pickText(language, "Επιλογή PDF / εικόνας", "Choose PDF / image");
    case SharedAttachmentAction::Remove:
        return pickText(language, "Αφαίρεση αρχείου", "Remove attachment");
    }
    return {};
}

QByteArray readSharedAttachmentFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Unable to read the file: %1").arg(file.errorString()));
    if (file.size() > kSharedAttachmentLimit)
        sharedDocumentTooLarge();
    // Asking for one byte past the limit reveals a file that grew after the size check: 524288
    // bytes are accepted, 524289 are refused.
    const QByteArray bytes = file.read(kSharedAttachmentLimit + 1);
    if (bytes.size() > kSharedAttachmentLimit)
        sharedDocumentTooLarge();
    return bytes;
}

// Only a reference to boat is kept, so it has to outlive this object, and both must live until a
// started task has finished: download() uses them again after its wait.
SharedDocumentAttachments::SharedDocumentAttachments(const SharedBoatDatabase& boat, QString workspaceId)
    : m_boat(boat), m_workspaceId(std::move(workspaceId))
{
}

JsonValue SharedDocumentAttachments::recordArguments(const SharedDocumentRecord& record) const
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), m_workspaceId);
    arguments.insert(QStringLiteral("table"), kSharedDocumentsTable);
    arguments.insert(QStringLiteral("recordId"), record.id);
    // The revision goes back as the JSON value find() read, with no conversion on the way.
    arguments.insert(QStringLiteral("revision"), record.revision);
    return arguments;
}

// Collects the listing first, then takes the first record whose data.document_key is a string
// equal to the key.
QCoro::Task<SharedDocumentRecord> SharedDocumentAttachments::find(QString documentKey) const
{
    m_boat.checkIdentity();
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), m_workspaceId);
    arguments.insert(QStringLiteral("table"), kSharedDocumentsTable);
    QCoro::Task<JsonValue> listing = crewRecordPages(&sharedDocumentCall, QStringLiteral("listRecords"),
                                                     std::move(arguments));
    const JsonValue records = co_await std::move(listing);
    for (const JsonValue& record : sharedRows(records)) {
        const JsonValue key = record.value(QStringLiteral("data")).value(QStringLiteral("document_key"));
        if (!key.isString() || key.toString() != documentKey)
            continue;
        const JsonValue attachment = record.value(QStringLiteral("attachment"));
        std::optional<QString> name;
        if (attachment.isObject()) {
            const JsonValue given = attachment.value(QStringLiteral("name"));
            // An attachment object without a text name still counts as an attachment: its name
            // becomes empty, and nullopt stays reserved for no attachment.
            name = given.isString() ? given.toString() : QString();
        }
        co_return SharedDocumentRecord{record.value(QStringLiteral("id")).toString(),
                                       record.value(QStringLiteral("revision")), std::move(name)};
    }
    throw ArgumentError(QStringLiteral("Save the document first."), QStringLiteral("Αποθήκευσε πρώτα το έγγραφο."));
}

QCoro::Task<> SharedDocumentAttachments::download(SharedDocumentRecord record) const
{
    m_boat.checkIdentity();
    QCoro::Task<JsonValue> fetching = sharedDocumentCall(QStringLiteral("getAttachment"), recordArguments(record));
    const JsonValue answer = co_await std::move(fetching);
    // The account may have changed while the call was waiting, so it is checked again before any
    // bytes are offered for saving.
    m_boat.checkIdentity();
    const JsonValue encoded = answer.value(QStringLiteral("base64"));
    // An answer that is not a string is decoded as empty bytes, which succeeds, so the test below
    // must ask for isString() too. The strict option makes an invalid character fail the decoding
    // instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.isString() ? encoded.toUtf8() : QByteArray(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!encoded.isString() || !decoded)
        throw FormatError(QStringLiteral("The attachment could not be read."),
                          QStringLiteral("Το συνημμένο δεν διαβάστηκε."));
    const JsonValue name = answer.value(QStringLiteral("name"));
    QCoro::Task<> saving = SharedBoatPublisher::saveBytes(name.isString() ? name.toString() : QString(), *decoded);
    co_await std::move(saving);
}

// The file is read and measured before a request is built, so one that cannot be opened or is too
// large ends here with nothing sent.
QCoro::Task<> SharedDocumentAttachments::upload(SharedDocumentRecord record, QString path) const
{
    const QByteArray bytes = readSharedAttachmentFile(path);
    m_boat.checkIdentity();
    JsonValue arguments = recordArguments(record);
    arguments.insert(QStringLiteral("name"), QFileInfo(path).fileName());
    // Base64 turns every 3 bytes into 4 characters, so a file at the limit of 524288 bytes travels
    // as 699052 characters.
    arguments.insert(QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64()));
    QCoro::Task<JsonValue> sending = sharedDocumentCall(QStringLiteral("putAttachment"), std::move(arguments));
    co_await std::move(sending);
}

QCoro::Task<> SharedDocumentAttachments::remove(SharedDocumentRecord record) const
{
    m_boat.checkIdentity();
    QCoro::Task<JsonValue> removing = sharedDocumentCall(QStringLiteral("removeAttachment"), recordArguments(record));
    co_await std::move(removing);
}

} // namespace pelorin
