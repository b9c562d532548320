/*
 * Walks the inventory items of a backup document and gives their photos files on the drive, in a
 * folder for the item inside a folder for its boat. The helpers turn loosely typed document values
 * into text, whole numbers and lists of Base64 texts; the coroutine joins items to boats by id,
 * then finds or creates folders from the top down, since each level needs its parent's id. Drive
 * calls are awaited one after another. The inventory and boat folder ids are kept for one run
 * only, while the check for an existing photo file asks the drive again in every run.
 */
#include "app/backup/inventory_photo_mirror.h"

#include "app/backup/backup_content_proof.h"
#include "app/account/drive_api.h"
#include "app/account/drive_folders.h"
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

// Accepts a real number only when it has no fraction: 3.0 gives 3, while 3.5 is cut to 3, compares
// unequal and gives none. A text gives none as well, so an id written as "3" matches no boat.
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

// Judges by the leading bytes, since the document holds only Base64 texts without a file name or
// type. Bytes starting FF D8 FF give jpg; bytes that match neither signature are still mirrored,
// as bin.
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
    // Should the member hold a real JSON array instead of a text, mirrorText writes it out as JSON
    // and the parse below reads it back, so both forms work.
    const QString photosJson = mirrorText(item.value(QStringLiteral("photos_json")));
    if (photosJson.isEmpty())
        return {};
    const JsonValue photos = JsonValue::parse(photosJson.toUtf8());
    // Anything but an array ends the whole run instead of counting as an item without photos.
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

// The coroutine owns its document value across suspensions, but it only refers to the drive
// client, which must outlive the task.
QCoro::Task<> InventoryPhotoMirror::_mirrorInventoryPhotos(DriveApi& drive, JsonValue document)
{
    // Keyed by the boats' numeric ids, which items refer to in boat_id. Of two boats with the same
    // id the first stays, because emplace does not overwrite.
    std::map<qint64, JsonValue> boatsById;
    const JsonValue boats = document.value(QStringLiteral("boats"));
    for (const JsonValue& boat : boats.items())
        if (const std::optional<qint64> id = mirrorInteger(boat.value(QStringLiteral("id"))))
            boatsById.emplace(*id, boat);

    // Stays empty until the first item that has photos, a known boat and a uuid, so a document
    // without such items causes no drive calls.
    std::optional<QString> inventoryFolder;
    std::map<QString, QString> boatFolders; // by boat uuid, for this run
    const JsonValue inventoryItems = document.value(QStringLiteral("inventoryItems"));
    for (const JsonValue& item : inventoryItems.items()) {
        const QString itemUuid = mirrorText(item.value(QStringLiteral("uuid")));
        const std::vector<QString> photos = mirrorPhotoTexts(item, itemUuid);
        if (photos.empty())
            continue;
        const std::optional<qint64> boatId = mirrorInteger(item.value(QStringLiteral("boat_id")));
        const auto boat = boatId ? boatsById.find(*boatId) : boatsById.end();
        const QString boatUuid = boat != boatsById.end() ? mirrorText(boat->second.value(QStringLiteral("uuid")))
                                                         : QString();
        // Folder names are built from both uuids, so an item that lacks one, or whose boat is not
        // in the document, is passed over without an error.
        if (boatUuid.isEmpty() || itemUuid.isEmpty())
            continue;

        if (!inventoryFolder) {
            // Calls are made into named tasks before they are awaited: GCC 12 destroys
            // temporaries of an awaited expression (argument copies included) twice.
            QCoro::Task<QString> findingApp = DriveFolders::ensureAppFolder(drive);
            const QString appFolder = co_await std::move(findingApp);
            QCoro::Task<QString> finding = DriveFolders::findOrCreateFolder(drive, kInventoryFolderName, appFolder);
            inventoryFolder = co_await std::move(finding);
        }
        auto boatFolder = boatFolders.find(boatUuid);
        if (boatFolder == boatFolders.end()) {
            // The iterator is valid here: a non-empty boatUuid is possible only when the boat was
            // found.
            const JsonValue name = boat->second.value(QStringLiteral("name"));
            const QString folderName = (name.isNull() ? QStringLiteral("Boat") : mirrorText(name))
                + QStringLiteral(" (") + boatUuid + QLatin1Char(')');
            QCoro::Task<QString> finding = DriveFolders::findOrCreateFolder(drive, folderName, inventoryFolder);
            const QString folderId = co_await std::move(finding);
            boatFolder = boatFolders.emplace(boatUuid, folderId).first;
        }
        const JsonValue itemName = item.value(QStringLiteral("name"));
        const QString partNumber = mirrorText(item.value(QStringLiteral("part_number")));
        // An item "Impeller" with part number "A12" gives "Impeller - A12 (uuid)"; without a name
        // or part number it gives "Item (uuid)". The uuid keeps items of the same name apart.
        QString itemFolderName = itemName.isNull() ? QStringLiteral("Item") : mirrorText(itemName);
        if (!partNumber.isEmpty())
            itemFolderName += QStringLiteral(" - ") + partNumber;
        itemFolderName += QStringLiteral(" (") + itemUuid + QLatin1Char(')');
        QCoro::Task<QString> findingItem = DriveFolders::findOrCreateFolder(drive, itemFolderName, boatFolder->second);
        const QString itemFolder = co_await std::move(findingItem);

        for (const QString& text : photos) {
            // With the abort flag a character outside Base64 yields no result instead of being
            // skipped, so damaged text cannot become a file with other bytes.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw FormatError(QStringLiteral("Invalid photo data of inventory item ") + itemUuid);
            const QByteArray& bytes = *decoded;
            if (bytes.isEmpty())
                continue;
            const MirrorPhotoKind kind = mirrorPhotoKind(bytes);
            const QString fileName = QStringLiteral("Φωτογραφία_") + backupContentHash(bytes) + QLatin1Char('.')
                + QLatin1String(kind.extension);

            // Same bytes give the same hash and extension, so the name alone tells whether this
            // photo was uploaded before. The search covers this item's folder only: the same photo
            // on another item gets its own file there.
            const DriveListRequest search = DriveApi::namedFiles(fileName, QStringLiteral("files(id),nextPageToken"),
                                                                 itemFolder);
            QCoro::Task<DriveFileList> listing = drive.list(search);
            const DriveFileList present = co_await std::move(listing);
            if (!present.files.empty())
                continue;

            DriveNewFile file;
            file.name = fileName;
            file.mimeType = QLatin1String(kind.mimeType);
            file.parentId = itemFolder;
            file.content = DriveContent{bytes, QStringLiteral("application/octet-stream")};
            QCoro::Task<DriveFile> creating = drive.create(file, QStringLiteral("id"));
            const DriveFile created = co_await std::move(creating);
            if (created.id.isEmpty())
                throw StateError(QStringLiteral("Inventory photo upload returned no ID"),
                                 QStringLiteral("Η μεταφόρτωση φωτογραφίας αποθήκης δεν έδωσε αναγνωριστικό"));
            debugLine(QStringLiteral("INVENTORY PHOTO MIRRORED: ") + itemUuid);
        }
    }
}

} // namespace pelorin
