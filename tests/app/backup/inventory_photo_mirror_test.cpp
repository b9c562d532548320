/*
 * Feeds hand-built backup documents to the photo mirror and reads the folders it leaves on Drive.
 * Photos travel as Base64 texts inside each inventory row and end up as files under the inventory
 * folder, then a boat folder, then an item folder. A file is named by the SHA-256 of its bytes,
 * which lets a later run recognise a photo it has already stored. Uploads are counted from the
 * captured log, and the folders show what was kept.
 */
#include "app/account/drive_api.h"
#include "app/account/drive_folders.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/inventory_photo_mirror.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QCryptographicHash>
#include <map>

using namespace pelorin;

namespace {

// Only the leading bytes matter for the media type; the plain text after them gives each photo its
// own content and so its own hash.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "first image";
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + "second image";
// Four of the eight signature bytes, so this must be stored as application/octet-stream with the
// extension bin.
const QByteArray kPngHeaderOnly = QByteArray("\x89PNG", 4);

class InventoryPhotoMirrorTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        test::CloudFixture::SetUp();
        GoogleDriveService::resetForTesting();
        signIn(QStringLiteral("ann@example.com"));
        // The client can be made only after the sign-in, which is why it is held in an optional
        // and filled here.
        drive.emplace(test::taskResult(DriveFolders::getDriveApi()));
    }
    void TearDown() override
    {
        drive.reset();
        GoogleDriveService::resetForTesting();
        test::CloudFixture::TearDown();
    }

    // Builds the expected file name: a fixed prefix, 64 hex digits of the content hash and the
    // extension. Equal bytes always give an equal name.
    static QString photoName(const QByteArray& bytes, const char* extension)
    {
        return QStringLiteral("Φωτογραφία_")
            + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())
            + QLatin1Char('.') + QLatin1String(extension);
    }
    // Returns JSON text, not a JSON array, because photos_json is a string column. An empty byte
    // array becomes an empty string in the list.
    static QString photosJson(const std::vector<QByteArray>& photos)
    {
        JsonValue texts = JsonValue::array();
        for (const QByteArray& photo : photos)
            texts.append(QString::fromLatin1(photo.toBase64()));
        return QString::fromUtf8(texts.serialize());
    }
    // A backup document with these boats and inventory rows (the members the mirror reads).
    static JsonValue backup(const QByteArray& boats, const QByteArray& items)
    {
        // Both arguments are spliced in as raw text, so each must already be a complete JSON
        // array.
        return JsonValue::parse(R"({"schemaVersion":13,"boats":)" + boats + R"(,"inventoryItems":)" + items + "}");
    }
    // The values are JsonValue so that a test can pass null for any of them. The row id is 1
    // throughout, so the uuid is what tells items apart.
    static JsonValue item(qint64 boatId, JsonValue uuid, JsonValue name, JsonValue partNumber, JsonValue photos)
    {
        JsonValue row = JsonValue::object();
        row.insert(QStringLiteral("id"), 1);
        row.insert(QStringLiteral("boat_id"), boatId);
        row.insert(QStringLiteral("uuid"), uuid);
        row.insert(QStringLiteral("name"), name);
        row.insert(QStringLiteral("part_number"), partNumber);
        row.insert(QStringLiteral("photos_json"), photos);
        return row;
    }

    // name -> (media type, content) of the files in a folder, and name -> id of its folders.
    struct Folder {
        // Both maps are keyed by name and emplace keeps the first entry, so two files of one name
        // would count once here. That is why the tests also count log lines.
        std::map<QString, std::pair<QString, QByteArray>> files;
        std::map<QString, QString> folders;
    };
    // Reads one level only: files are downloaded with their type, subfolders give just their ids,
    // and the caller goes down by calling again.
    Folder folder(const QString& id)
    {
        DriveListRequest request;
        request.query = DriveApi::quoted(id) + QStringLiteral(" in parents and trashed = false");
        request.fields = QStringLiteral("nextPageToken,files(id,name,mimeType)");
        Folder folder;
        for (const DriveFile& file : test::taskResult(drive->listAll(request))) {
            if (file.mimeType == DriveApi::kFolderMimeType)
                folder.folders.emplace(file.name, file.id);
            else
                folder.files.emplace(file.name, std::pair(file.mimeType, test::taskResult(drive->download(file.id))));
        }
        return folder;
    }
    // Walks from the root by exact folder names; at() throws when one is missing, so the test
    // stops at the missing step.
    Folder inventoryFolder()
    {
        const Folder root = folder(QStringLiteral("root"));
        const Folder app = folder(root.folders.at(QStringLiteral("Pelorin - DO NOT DELETE")));
        return folder(app.folders.at(QStringLiteral("Ανταλλακτικά")));
    }
    // Runs the mirror to its end and turns its error into text; an empty string means success.
    QString mirror(const JsonValue& document)
    {
        auto probe = test::startTask(InventoryPhotoMirror::_mirrorInventoryPhotos(*drive, document));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        return test::errorTextOf(probe->error);
    }

    std::optional<DriveApi> drive;
};

} // namespace

TEST_F(InventoryPhotoMirrorTest, MirrorsEachItemsPhotosOnceIntoBoatAndItemFolders)
{
    const QByteArray boats
        = R"([{"id":1,"uuid":"b-1","name":"Αύρα"},{"id":2,"uuid":null,"name":"Χωρίς uuid"},{"id":3,"uuid":"b-3"}])";
    JsonValue items = JsonValue::array();
    // The same photo twice, an empty one, and a PNG header too short to count as PNG.
    items.append(
        item(1, "i-1", "Φίλτρο λαδιού", "F-12", photosJson({kPng, kJpeg, kPng, QByteArray(), kPngHeaderOnly})));
    // This row and the next four must leave no folder: a boat without uuid, an item without uuid,
    // an empty photo list, no photo list, and a boat id that is not in the document.
    items.append(item(2, "i-2", "Boat without uuid", nullptr, photosJson({kPng})));
    items.append(item(1, nullptr, "Item without uuid", nullptr, photosJson({kPng})));
    items.append(item(1, "i-4", "No photos", nullptr, "[]"));
    items.append(item(1, "i-5", "Photos absent", nullptr, nullptr));
    items.append(item(9, "i-6", "Unknown boat", nullptr, photosJson({kPng})));
    // With no boat name, no item name and an empty part number, the folders fall back to "Boat
    // (b-3)" and "Item (i-7)", without the " - " that precedes a part number.
    items.append(item(3, "i-7", nullptr, "", photosJson({kJpeg})));

    test::DebugCapture capture;
    EXPECT_EQ(mirror(backup(boats, items.serialize())), QString());

    const Folder inventory = inventoryFolder();
    EXPECT_EQ(inventory.folders.size(), 2u);
    EXPECT_TRUE(inventory.files.empty());
    const Folder avra = folder(inventory.folders.at(QStringLiteral("Αύρα (b-1)")));
    // Four rows belong to this boat, but only i-1 has both a uuid and photos.
    ASSERT_EQ(avra.folders.size(), 1u);
    const Folder filter = folder(avra.folders.at(QStringLiteral("Φίλτρο λαδιού - F-12 (i-1)")));
    const std::map<QString, std::pair<QString, QByteArray>> filterPhotos{
        {photoName(kPng, "png"), {QStringLiteral("image/png"), kPng}},
        {photoName(kJpeg, "jpg"), {QStringLiteral("image/jpeg"), kJpeg}},
        {photoName(kPngHeaderOnly, "bin"), {QStringLiteral("application/octet-stream"), kPngHeaderOnly}},
    };
    EXPECT_EQ(filter.files, filterPhotos);
    const Folder unnamed = folder(inventory.folders.at(QStringLiteral("Boat (b-3)")));
    const Folder unnamedItem = folder(unnamed.folders.at(QStringLiteral("Item (i-7)")));
    EXPECT_EQ(unnamedItem.files.size(), 1u);
    EXPECT_TRUE(unnamedItem.files.contains(photoName(kJpeg, "jpg")));
    EXPECT_EQ(capture.lines().filter(QStringLiteral("INVENTORY PHOTO MIRRORED: i-1")).size(), 3);
    // Three lines for i-1 and one for i-7 make four.
    EXPECT_EQ(capture.lines().filter(QStringLiteral("INVENTORY PHOTO MIRRORED: ")).size(), 4);
}

TEST_F(InventoryPhotoMirrorTest, APhotoAlreadyThereIsSkippedAndTheFirstErrorEndsTheRun)
{
    const QByteArray boats = R"([{"id":1,"uuid":"b-1","name":"Αύρα"}])";
    const auto items = [](const std::vector<QByteArray>& photos) {
        JsonValue list = JsonValue::array();
        list.append(item(1, "i-1", "Φίλτρο", nullptr, photosJson(photos)));
        return list.serialize();
    };
    EXPECT_EQ(mirror(backup(boats, items({kPng}))), QString());

    // The next run uploads only the new photo.
    const QByteArray newer = kPng + "more";
    // The capture starts after the first run, so that run's upload is not counted.
    test::DebugCapture capture;
    EXPECT_EQ(mirror(backup(boats, items({kPng, newer}))), QString());
    EXPECT_EQ(capture.lines().filter(QStringLiteral("INVENTORY PHOTO MIRRORED: ")).size(), 1);
    const Folder avra = folder(inventoryFolder().folders.at(QStringLiteral("Αύρα (b-1)")));
    EXPECT_EQ(folder(avra.folders.at(QStringLiteral("Φίλτρο (i-1)"))).files.size(), 2u);

    // Photos before an undecodable one stay uploaded; the rest wait for the next run.
    const QByteArray third = kJpeg + "third";
    JsonValue broken = JsonValue::array();
    // The photos are taken in order: the first is uploaded, the second cannot be decoded and ends
    // the run, and the third is never reached.
    broken.append(item(1, "i-1", "Φίλτρο", nullptr,
                       R"([")" + QString::fromLatin1(third.toBase64()) + R"(","not*base64",")"
                           + QString::fromLatin1(kJpeg.toBase64()) + R"("])"));
    EXPECT_EQ(mirror(backup(boats, broken.serialize())), QStringLiteral("Invalid photo data of inventory item i-1"));
    JsonValue unreadable = JsonValue::array();
    // Here the list itself does not parse, so the run fails without adding a file. Only the
    // presence of an error is checked, not its wording.
    unreadable.append(item(1, "i-1", "Φίλτρο", nullptr, "[not json"));
    EXPECT_FALSE(mirror(backup(boats, unreadable.serialize())).isEmpty());
    const Folder filter = folder(avra.folders.at(QStringLiteral("Φίλτρο (i-1)")));
    // Two files from the earlier runs and the one uploaded ahead of the broken text make three.
    EXPECT_EQ(filter.files.size(), 3u);
    EXPECT_TRUE(filter.files.contains(photoName(third, "jpg")));
    EXPECT_FALSE(filter.files.contains(photoName(kJpeg, "jpg")));
}
