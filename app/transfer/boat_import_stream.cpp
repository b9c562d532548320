/*
 * Walks the payload text once and hands each member to a BoatImportWriter as it is read, so rows
 * and attachments reach the database without a tree of the whole file. The fixed member order
 * carries the design: the boat gives the rows their owner, and the documents must be in before
 * attachments can be matched to them. Any break in that order throws, which leaves the rollback to
 * the caller's transaction.
 */
#include "app/transfer/boat_import_stream.h"

#include "app/core/errors.h"
#include "app/core/json_pull_reader.h"
#include "app/transfer/boat_transfer_payload.h"

#include <QDir>
#include <QSet>

namespace pelorin {

namespace {

// Built from kTables, so the table members are expected in exactly the order of that list.
QStringList streamMemberOrder()
{
    QStringList order{QStringLiteral("manifest"), QStringLiteral("boat")};
    for (const auto& entry : boat_transfer_payload::kTables)
        order << QString::fromLatin1(entry.member);
    order << QStringLiteral("attachments") << QStringLiteral("checksum");
    return order;
}

// An empty result means that the member is no table; the caller then reads it and drops it.
QString streamTableOf(const QString& member)
{
    for (const auto& entry : boat_transfer_payload::kTables) {
        if (member == QLatin1String(entry.member))
            return QString::fromLatin1(entry.table);
    }
    return {};
}

// One entry of the attachments, its members read one at a time so its data is decoded where
// it lies in the payload. A member given twice counts by its last value, as in a whole read.
std::optional<StagedAttachment> streamAttachment(JsonPullReader& reader, qint64 sender, const QString& key,
                                                 const QString& stagingFolder)
{
    if (reader.skipNull())
        throw FormatError(QStringLiteral("Attachment %1 is not an object").arg(key));
    JsonValue others = JsonValue::object();
    // A view straight into the payload text, which spares a copy of a large attachment. It is
    // unset when the string could not be taken as it lies and had to be read into data instead.
    std::optional<QByteArrayView> inPlace;
    JsonValue data;
    reader.enterObject();
    while (const std::optional<QString> member = reader.nextMember()) {
        if (*member != QLatin1String("data")) {
            others.insert(*member, reader.read());
        } else if ((inPlace = reader.readPlainString())) {
            // Drops an earlier copy, so that with data given twice only the last value is decoded.
            data = JsonValue();
        } else {
            data = reader.read();
        }
    }
    // Owns the bytes behind the view passed below, so it must outlive that call.
    const QByteArray held = inPlace || data.isNull() ? QByteArray() : data.toUtf8();
    return stageImportedAttachment(sender, key, others.value(QStringLiteral("name")),
                                   others.value(QStringLiteral("type")), inPlace ? *inPlace : QByteArrayView(held),
                                   stagingFolder);
}

void streamAttachments(JsonPullReader& reader, BoatImportWriter& writer, const QString& stagingFolder,
                       std::vector<AttachmentPlacement>& placements)
{
    if (reader.skipNull())
        return;
    reader.enterObject();
    // Holds senders whose data was really staged; an entry without data does not block a later one
    // for the same document.
    QSet<qint64> placed;
    bool folderMade = false;
    while (const std::optional<QString> key = reader.nextMember()) {
        const qint64 sender = writer.senderDocumentId(*key);
        if (placed.contains(sender))
            throw FormatError(QStringLiteral("Attachment of document %1 given twice").arg(sender));
        if (!folderMade && !QDir().mkpath(stagingFolder))
            throw StateError(QStringLiteral("Cannot create ") + stagingFolder);
        folderMade = true;
        const std::optional<StagedAttachment> staged = streamAttachment(reader, sender, *key, stagingFolder);
        if (!staged)
            continue;
        placed.insert(sender);
        writer.placeAttachment(*staged, placements);
    }
}

} // namespace

ImportedBoat streamImportedBoat(Database& db, const QByteArray& payloadText, const QString& documentsFolder,
                                const QString& stagingFolder, std::vector<AttachmentPlacement>& placements)
{
    static const QStringList order = streamMemberOrder();
    JsonPullReader reader(payloadText);
    reader.enterObject();
    BoatImportWriter writer(db, documentsFolder);
    qsizetype next = 0;
    while (const std::optional<QString> member = reader.nextMember()) {
        // The search starts behind the last match. After boat at index 1, next is 2: a second boat
        // is not found and throws, while a missing table is simply stepped over.
        const qsizetype at = order.indexOf(*member, next);
        if (at < 0)
            throw FormatError(QStringLiteral("Member %1 out of the written order").arg(*member));
        next = at + 1;
        if (*member == QLatin1String("boat")) {
            writer.addBoat(reader.read());
        } else if (*member == QLatin1String("attachments")) {
            streamAttachments(reader, writer, stagingFolder, placements);
        } else if (const QString table = streamTableOf(*member); table == QLatin1String("boat_config")) {
            writer.addRow(table, reader.read());
        } else if (!table.isEmpty()) {
            if (reader.skipNull())
                continue;
            reader.enterArray();
            while (reader.nextItem())
                writer.addRow(table, reader.read());
        } else {
            // The manifest was checked before the transaction; the checksum over the bytes.
            reader.read();
        }
    }
    reader.finish();
    return writer.finish();
}

} // namespace pelorin
