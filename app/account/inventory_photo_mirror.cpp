/*
 * Copies the photos of a document's inventory items to Google Drive, into a folder per item inside
 * a folder per boat. Boats are indexed by id, each item is matched to its boat, the folders are
 * found or created, and each photo is decoded and uploaded unless its file is already there. File
 * names carry a hash of the content, so a repeated run skips what an earlier one uploaded.
 * Malformed photo data throws and ends the run; uploads made before that stay on the drive.
 */
#include "app/account/inventory_photo_mirror.h"

#include "app/account/backup_content_proof.h"
#include "app/account/drive_api.h"
#include "app/account/google_drive_service.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <map>

namespace pelorin {

namespace {

// A value of the document read as text: texts as they are, absent or null as empty, anything
// else as its JSON text.
QString mirrorText(const JsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull())
        return {};
    return QString::fromUtf8(value.serialize());
}

std::optional<qint64> mirrorInteger(const JsonValue& value)
{
    if (value.isInteger())
        return value.toInt();
    if (value.isReal() && value.toReal() == double(qint64(value.toReal())))
        return qint64(value.toReal());
    return std::nullopt;
}

struct MirrorPhotoKind {
    const char* extension;
    const char* mimeType;
};

// Judged by the leading bytes, since the Base64 text carries no type. Content that is neither PNG
// nor JPEG is still mirrored, as a "bin" file.
MirrorPhotoKind mirrorPhotoKind(const QByteArray& bytes)
{
    if (bytes.size() >= 8 && bytes.startsWith("\x89PNG"))
        return {"png", "image/png"};
    if (bytes.size() >= 3 && bytes.startsWith("\xFF\xD8\xFF"))
        return {"jpg", "image/jpeg"};
    return {"bin", "application/octet-stream"};
}

// The item's photos: photos_json as a JSON array of Base64 texts. Absent or empty gives none.
std::vector<QString> mirrorPhotoTexts(const JsonValue& item, const QString& itemUuid)
{
    const QString photosJson = mirrorText(item.value(QStringLiteral("photos_json")));
    if (photosJson.isEmpty())
        return {};
    // Parsing the text form accepts both a string that holds JSON and an array stored directly,
    // which mirrorText() has turned into JSON text.
    const JsonValue photos = JsonValue::parse(photosJson.toUtf8());
    if (!photos.isArray())
        throw FormatError(QStringLiteral("Invalid photos_json of inventory item ") + itemUuid);
    std::vector<QString> texts;
    for (const JsonValue& photo : photos.items()) {
        if (!photo.isString())
            throw FormatError(QStringLiteral("Invalid photos_json of inventory item ") + itemUuid);
        texts.push_back(photo.toString());
    }
    return texts;
}

} // namespace

// The document is taken by value so that the coroutine keeps its own copy across the waits. The
// drive is only referenced and must outlive the task.
QCoro::Task<> InventoryPhotoMirror::_mirrorInventoryPhotos(DriveApi& drive, JsonValue document)
{
    GoogleDriveService service;
    std::map<qint64, JsonValue> boatsById;
    for (const JsonValue& boat : document.value(QStringLiteral("boats")).items())
        if (const std::optional<qint64> id = mirrorInteger(boat.value(QStringLiteral("id"))))
            boatsById.emplace(*id, boat);

    // Filled when the first photo needs it, so a document with nothing to mirror causes no drive
    // calls and creates no folders.
    std::optional<QString> inventoryFolder;
    std::map<QString, QString> boatFolders; // by boat uuid, for this run
    for (const JsonValue& item : document.value(QStringLiteral("inventoryItems")).items()) {
        const QString itemUuid = mirrorText(item.value(QStringLiteral("uuid")));
        // Read before the boat is checked, so malformed photos_json ends the run even for an item
        // that would be skipped below.
        const std::vector<QString> photos = mirrorPhotoTexts(item, itemUuid);
        if (photos.empty())
            continue;
        const std::optional<qint64> boatId = mirrorInteger(item.value(QStringLiteral("boat_id")));
        const auto boat = boatId ? boatsById.find(*boatId) : boatsById.end();
        const QString boatUuid = boat != boatsById.end() ? mirrorText(boat->second.value(QStringLiteral("uuid"))) : QString();
        // Both uuids go into the folder names, where they keep boats or items of the same name
        // apart; without either one the item is skipped.
        if (boatUuid.isEmpty() || itemUuid.isEmpty())
            continue;

        if (!inventoryFolder) {
            const QString appFolder = co_await service._ensureAppFolder(drive);
            inventoryFolder = co_await service._findOrCreateFolder(drive, kInventoryFolderName, appFolder);
        }
        auto boatFolder = boatFolders.find(boatUuid);
        if (boatFolder == boatFolders.end()) {
            const JsonValue name = boat->second.value(QStringLiteral("name"));
            // A boat "Argo" with uuid b1 gives "Argo (b1)", and one without a name "Boat (b1)".
            // The name is part of the folder's name, so a renamed boat is looked up under a
            // different one.
            const QString folderName = (name.isNull() ? QStringLiteral("Boat") : mirrorText(name)) + QStringLiteral(" (") + boatUuid + QLatin1Char(')');
            const QString folderId = co_await service._findOrCreateFolder(drive, folderName, *inventoryFolder);
            boatFolder = boatFolders.emplace(boatUuid, folderId).first;
        }
        const JsonValue itemName = item.value(QStringLiteral("name"));
        const QString partNumber = mirrorText(item.value(QStringLiteral("part_number")));
        QString itemFolderName = itemName.isNull() ? QStringLiteral("Item") : mirrorText(itemName);
        // An item "Pump" with part number 55 and uuid i7 gives "Pump - 55 (i7)"; without a part
        // number it is "Pump (i7)".
        if (!partNumber.isEmpty())
            itemFolderName += QStringLiteral(" - ") + partNumber;
        itemFolderName += QStringLiteral(" (") + itemUuid + QLatin1Char(')');
        const QString itemFolder = co_await service._findOrCreateFolder(drive, itemFolderName, boatFolder->second);

        for (const QString& text : photos) {
            // Illegal characters make the decoding fail instead of being skipped, so damaged text
            // is not uploaded as a damaged picture. An empty text decodes to no bytes and is
            // passed over below.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw FormatError(QStringLiteral("Invalid photo data of inventory item ") + itemUuid);
            const QByteArray& bytes = *decoded;
            if (bytes.isEmpty())
                continue;
            const MirrorPhotoKind kind = mirrorPhotoKind(bytes);
            // The name follows from the content alone: the same photo gets the same name in each
            // run, and a changed photo gets a new file beside the old one.
            const QString fileName = QStringLiteral("Φωτογραφία_") + backupContentHash(bytes) + QLatin1Char('.')
                + QLatin1String(kind.extension);

            DriveListRequest search;
            // Limited to the item's own folder, so the same picture may exist under several items.
            // Trashed files don't count, so a photo moved to the trash is uploaded again.
            search.query = QStringLiteral("name = %1 and %2 in parents and trashed = false")
                               .arg(DriveApi::quoted(fileName), DriveApi::quoted(itemFolder));
            search.fields = QStringLiteral("files(id),nextPageToken");
            search.pageSize = 100;
            const DriveFileList present = co_await drive.list(search);
            if (!present.files.empty())
                continue;

            DriveNewFile file;
            file.name = fileName;
            file.mimeType = QLatin1String(kind.mimeType);
            file.parentId = itemFolder;
            file.content = DriveContent{bytes, QStringLiteral("application/octet-stream")};
            const DriveFile created = co_await drive.create(file, QStringLiteral("id"));
            // Without an ID there is no proof that the file was created, so the run fails instead
            // of counting the photo as mirrored.
            if (created.id.isEmpty())
                throw StateError(QStringLiteral("Inventory photo upload returned no ID"));
            debugLine(QStringLiteral("INVENTORY PHOTO MIRRORED: ") + itemUuid);
        }
    }
}

} // namespace pelorin
