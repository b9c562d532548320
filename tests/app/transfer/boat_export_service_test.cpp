/*
 * Exports boats through BoatExportService and opens the encrypted result with the test's own
 * OpenSSL decoder, so the payload is checked without the app's reading code. The fixture class
 * gathers every reported stage in one list, which the tests compare with the expected order or use
 * to see how far a failed export got. Most checks look at single parts of the payload: checksum,
 * manifest, rows and attachments. The last test compares a whole payload byte for byte with a
 * stored file, which is why its rows, files and clock are all fixed.
 */
#include "app/account/account_storage.h"
#include "app/core/paths.h"
#include "app/store/database.h"
#include "app/transfer/boat_crypto_service.h"
#include "app/transfer/boat_export_service.h"
#include "tests/app/store/record_test.h"
#include "tests/app/transfer/transfer_test_support.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pelorin;

namespace {

// 19 characters, well over the minimum of 12 tested below.
const QString kExportPassword = QStringLiteral("ABCD-3467-EFGH-8899");

// A boat with a row in every table a transfer carries, every column filled with a value of
// its declared kind (quotes, escapes, Greek, a character past the BMP, reals, nulls) and two
// attached files named relative to the restored-documents folder, so the text is the same on
// every run.
qint64 fillEveryTransferTable(Database& db)
{
    // The document rows below name their files relative to the parent of this folder, so it has to
    // exist before the files are written.
    QDir().mkpath(QDir(AppPaths::documents()).filePath("documents"));
    // The second file contains a zero byte, so its length of 12 is given explicitly; a plain
    // literal would end there.
    const std::pair<const char*, QByteArray> files[] = {{"certificate.pdf", QByteArray(40000, 'p') + "%%EOF"},
                                                        {"scan.jpg", QByteArray("\xff\xd8\xff\x00 scan \x01\x02", 12)}};
    for (const auto& [name, bytes] : files) {
        QFile file(QDir(AppPaths::documents()).filePath(QStringLiteral("documents/") + QLatin1String(name)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // Only values that other rows or the files depend on are set here; the loop below makes up the
    // rest. Rows that are referred to come first: the boat, then equipment 31 before 32, which
    // names it as its power unit, and item 41 before its movement.
    const std::vector<std::pair<const char*, Row>> tables{
        {"boats", Row{{"id", 5}, {"name", "Αύρα \"1\""}}},
        {"document_records",
         Row{{"id", 21}, {"attachment_path", "documents/certificate.pdf"}, {"attachment_name", "certificate.pdf"}}},
        {"document_records", Row{{"id", 22}, {"attachment_path", "documents/scan.jpg"}, {"attachment_type", nullptr}}},
        {"document_records", Row{{"id", 23}, {"attachment_path", nullptr}}},
        {"medical_items", Row{}},
        {"service_records", Row{}},
        {"service_history", Row{}},
        {"maintenance_tasks", Row{}},
        {"maintenance_log", Row{}},
        {"engine_hours", Row{}},
        {"fuel_records", Row{}},
        {"boat_config", Row{}},
        {"hydraulic_equipment", Row{{"id", 31}, {"power_unit_id", nullptr}}},
        {"hydraulic_equipment", Row{{"id", 32}, {"power_unit_id", 31}}},
        {"service_checklists", Row{}},
        {"inventory_items", Row{{"id", 41}}},
        {"inventory_movements", Row{{"item_id", 41}, {"movement_type", "in"}}},
    };
    // Numbers the entries, not the tables, so the three document rows get different generated
    // values.
    int serial = 0;
    for (const auto& [table, overrides] : tables) {
        Row row;
        int index = 0;
        ++serial;
        // Yields one row per column in declared order, so a column added to the schema is filled
        // without a change here. It then also shows up in the payload, and the stored file has to
        // follow.
        for (const Row& column : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)))) {
            const QString name = column.value("name").toText();
            // Upper case, so the matches below do not depend on how the schema spells a type.
            const QString type = column.value("type").toText().toUpper();
            ++index;
            // The first match wins. Fixed values come first, then boat_id, which ties the row to
            // boat 5. Keys and integers get serial * 100 + index: the fifth entry, medical_items,
            // has 503 in its third column if that is an integer. Reals alternate between fractions
            // and whole numbers, 7.25 at index 7 and 8.0 at index 8. Of the remaining columns, the
            // nullable ones at index 5, 10 and so on become null, and the others get text with
            // quotes, a backslash, a tab and an emoji.
            if (overrides.contains(name))
                row.set(name, overrides.value(name));
            else if (name == QLatin1String("boat_id"))
                row.set(name, 5);
            else if (column.value("pk").toInt() == 1 || type.contains("INT"))
                row.set(name, serial * 100 + index);
            else if (type.contains("REAL"))
                row.set(name, index % 2 ? index + 0.25 : double(index));
            else if (column.value("notnull").toInt() == 0 && index % 5 == 0)
                row.set(name, nullptr);
            else
                row.set(name, QStringLiteral("%1 «τιμή» \"%2\"\\\t⚓😀").arg(name).arg(serial));
        }
        db.insert(QLatin1String(table), row);
    }
    // The id fixed for the boats row above.
    return 5;
}

QByteArray transferFixture(const char* name)
{
    // Looks beside this source file, so the source tree must be present when the test runs. A file
    // that cannot be opened gives an empty array, which the caller has to check for.
    QFile file(
        QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BoatExportServiceTest : public test::RecordTest {
protected:
    void SetUp() override
    {
        // The base setup has to come first, as the documents folder is asked of the current
        // account.
        RecordTest::SetUp();
        documents = test::taskResult(AccountStorage::current().documentsDirectory());
    }

    // The payload text of an export, opened by the test's own decoder.
    QByteArray exportedPayload(qint64 boatId)
    {
        // Goes through record(), so each call also adds its stages to the list.
        const QByteArray file = test::taskResult(
            BoatExportService::instance().exportBoat(boatId, record(), kExportPassword));
        const QByteArray payload = test::openTransferWithOpenSsl(file, kExportPassword);
        // Does not stop the test; an empty payload is still returned.
        EXPECT_FALSE(payload.isEmpty());
        return payload;
    }
    BoatExportProgress record()
    {
        // The callback keeps a pointer to the fixture and must not outlive it. Stages pile up over
        // several exports until a test clears them.
        return [this](BoatExportStage stage, double fraction) { stages.emplace_back(stage, fraction); };
    }
    // The text of the AppError that ended the export, or an empty string if it went through.
    QString failureOf(qint64 boatId, const QString& password)
    {
        try {
            test::taskResult(BoatExportService::instance().exportBoat(boatId, record(), password));
        } catch (const AppError& error) {
            return error.text();
        }
        return QString();
    }

    QString documents;
    // Every stage reported so far with its fraction, in the order of the calls.
    std::vector<std::pair<BoatExportStage, double>> stages;
};

TEST_F(BoatExportServiceTest, WritesTheBoatsRowsInTheFileOrderUnderAChecksumOfTheTextBeforeIt)
{
    // Two boats with the same kinds of rows, so a query that forgets to filter by boat would show
    // up in the counts.
    const test::FilledBoat boat = test::fillTransferBoat(database(), documents, QStringLiteral("Αύρα"));
    const test::FilledBoat other = test::fillTransferBoat(database(), documents, QStringLiteral("Other"));
    const QByteArray text = exportedPayload(boat.boatId);

    // The checksum covers exactly the text before its own member.
    const int cut = text.lastIndexOf(",\"checksum\":\"");
    ASSERT_GT(cut, 0);
    // The hash is taken over the object as it would read without the checksum, closing brace
    // included: for {"a":1,"checksum":"H"}, H is the SHA-256 of {"a":1}.
    EXPECT_EQ(text.mid(cut),
              ",\"checksum\":\"" + BoatCryptoService::sha256Hex(text.left(cut) + "}").toLatin1() + "\"}");

    const JsonValue payload = JsonValue::parse(text);
    EXPECT_EQ(payload.keys(),
              QStringList({"manifest", "boat", "documents", "medical_items", "service_records", "service_history",
                           "maintenance_tasks", "maintenance_log", "engine_hours", "fuel_records", "boat_config",
                           "hydraulic_equipment", "service_checklists", "inventory_items", "inventory_movements",
                           "attachments", "checksum"}));
    // Parsing and writing again must give the same bytes, so key order, number format and escapes
    // all survive a round trip.
    EXPECT_EQ(payload.serialize(), text);

    const JsonValue manifest = payload.value(QStringLiteral("manifest"));
    EXPECT_EQ(manifest.keys(),
              QStringList({"version", "format", "app_version", "created_at", "boat_name", "vessel_type", "table_counts",
                           "attachment_count"}));
    EXPECT_EQ(manifest.value(QStringLiteral("boat_name")).toString(), QStringLiteral("Αύρα"));
    EXPECT_EQ(manifest.value(QStringLiteral("vessel_type")).toString(), QStringLiteral("Sailing Yacht"));
    EXPECT_EQ(
        manifest.value(QStringLiteral("table_counts")).serialize(),
        QByteArray(
            "{\"document_records\":3,\"medical_items\":1,\"service_records\":1,\"service_history\":1,"
            "\"maintenance_tasks\":1,\"maintenance_log\":1,\"engine_hours\":1,\"fuel_records\":1,\"boat_config\":1,"
            "\"hydraulic_equipment\":2,\"service_checklists\":1,\"inventory_items\":2,\"inventory_movements\":4}"));
    // Three document rows but two attachments: a document without a file is counted only in the
    // table counts.
    EXPECT_EQ(manifest.value(QStringLiteral("attachment_count")).toInt(), 2);

    // Whole rows in column order, the sender's ids kept; only this boat's movements.
    const Rows boatRows = database().query(QStringLiteral("SELECT * FROM boats WHERE id = ?"), {boat.boatId});
    // Comparing the serialized text covers column order and value types as well as the values.
    EXPECT_EQ(payload.value(QStringLiteral("boat")).serialize(), JsonValue::fromRow(boatRows.front()).serialize());
    const JsonValue movements = payload.value(QStringLiteral("inventory_movements"));
    // The check goes from each movement through its item to the boat that owns the item.
    for (const JsonValue& movement : movements.items())
        EXPECT_EQ(database()
                      .scalar(QStringLiteral("SELECT boat_id FROM inventory_items WHERE id = ?"),
                              {movement.value(QStringLiteral("item_id")).toInt()})
                      .toInt(),
                  boat.boatId);
    EXPECT_NE(other.boatId, boat.boatId);

    const JsonValue documentsRows = payload.value(QStringLiteral("documents"));
    const JsonValue attachments = payload.value(QStringLiteral("attachments"));
    // Attachments are keyed by the id of their document row, written as a string, which is how a
    // reader matches a file to its row.
    const QString pdfId = QString::number(documentsRows.at(0).value(QStringLiteral("id")).toInt());
    const QString jpegId = QString::number(documentsRows.at(1).value(QStringLiteral("id")).toInt());
    EXPECT_EQ(attachments.keys(), QStringList({pdfId, jpegId}));
    EXPECT_EQ(attachments.value(pdfId).keys(), QStringList({"name", "type", "data"}));
    EXPECT_EQ(attachments.value(pdfId).value(QStringLiteral("name")).toString(), QStringLiteral("Registration.PDF"));
    EXPECT_EQ(QByteArray::fromBase64(attachments.value(pdfId).value(QStringLiteral("data")).toUtf8()), boat.pdf);
    EXPECT_EQ(QByteArray::fromBase64(attachments.value(jpegId).value(QStringLiteral("data")).toUtf8()), boat.jpeg);

    std::vector<BoatExportStage> order;
    // Each reported fraction must be the one that exportStageFraction gives for the same stage.
    for (const auto& [stage, fraction] : stages) {
        order.push_back(stage);
        EXPECT_EQ(fraction, exportStageFraction(stage));
    }
    // The whole list is compared, so a stage that is skipped, repeated or out of order fails.
    EXPECT_EQ(order,
              (std::vector<BoatExportStage>{BoatExportStage::init, BoatExportStage::queryingBoat,
                                            BoatExportStage::queryingDocuments, BoatExportStage::queryingMedical,
                                            BoatExportStage::queryingService, BoatExportStage::queryingMaintenance,
                                            BoatExportStage::queryingEquipment, BoatExportStage::readingAttachments,
                                            BoatExportStage::buildingPayload, BoatExportStage::encrypting,
                                            BoatExportStage::done}));
}

TEST_F(BoatExportServiceTest, RefusesShortPasswordsBeforeAnyStageAndMissingBoatsAfterTwo)
{
    const qint64 boatId = test::addRow(database(), QStringLiteral("boats"),
                                       {{QStringLiteral("name"), QStringLiteral("Bare")}});
    // The empty password has its own message, and 11 characters are one too few.
    EXPECT_EQ(failureOf(boatId, QString()), QStringLiteral("BoatExportException: Password cannot be empty"));
    EXPECT_EQ(failureOf(boatId, QStringLiteral("12345678901")),
              QStringLiteral("BoatExportException: Password must be at least 12 characters"));
    // Both refusals came before the first progress report.
    EXPECT_TRUE(stages.empty());

    // A valid password now, so the export gets as far as looking for the boat. One boat was added,
    // so the id 100 above it does not exist.
    EXPECT_EQ(failureOf(boatId + 100, QStringLiteral("123456789012")),
              QStringLiteral("BoatExportException: Boat with id=%1 not found").arg(boatId + 100));
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[1].first, BoatExportStage::queryingBoat);

    // Twelve characters are enough; a boat without configuration has none in the file.
    stages.clear();
    const QByteArray file = test::taskResult(
        BoatExportService::instance().exportBoat(boatId, record(), QStringLiteral("123456789012")));
    const JsonValue payload = JsonValue::parse(test::openTransferWithOpenSsl(file, QStringLiteral("123456789012")));
    // A boat has at most one configuration in the file, so its absence reads as null, while the
    // manifest still counts it as 0.
    EXPECT_TRUE(payload.value(QStringLiteral("boat_config")).isNull());
    EXPECT_EQ(payload.value(QStringLiteral("manifest"))
                  .value(QStringLiteral("table_counts"))
                  .value(QStringLiteral("boat_config"))
                  .toInt(),
              0);
}

TEST_F(BoatExportServiceTest, AMissingAttachmentFileStopsTheWholeExport)
{
    const test::FilledBoat boat = test::fillTransferBoat(database(), documents, QStringLiteral("Gone"));
    // Removes the file and leaves its row, so the database still promises an attachment that
    // cannot be read.
    QFile::remove(
        database()
            .scalar(QStringLiteral("SELECT attachment_path FROM document_records WHERE document_key = 'insurance'"))
            .toText());
    EXPECT_EQ(failureOf(boat.boatId, kExportPassword),
              QStringLiteral("Bad state: Export incomplete: 1 attachment file(s) could not be read."));
    // The export ended before a payload was built or encrypted, so no partial file comes out.
    EXPECT_EQ(stages.back().first, BoatExportStage::readingAttachments);
}

TEST_F(BoatExportServiceTest, SuggestsAFileNameOfTheCleanedNameAndTodaysDate)
{
    // Half an hour before midnight local time: a date taken in UTC would already be the next day
    // in zones behind UTC.
    time().setNow(QDateTime(QDate(2024, 5, 3), QTime(23, 30)));
    // Latin letters without accents, Greek letters, digits and hyphens stay, other characters are
    // dropped, and then each run of spaces becomes one underscore. So "Café  ?  Bar" loses é and
    // ?, and the four spaces left between the words give Caf_Bar. Outer spaces are not trimmed,
    // which is why " Sea " ends in two underscores before the date. A name with nothing left
    // becomes boat.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Blue Star II", "Blue_Star_II_2024-05-03.boatbackup"},
        {"M/Y Alpha", "MY_Alpha_2024-05-03.boatbackup"},
        {"Αύρα 2", "Αύρα_2_2024-05-03.boatbackup"},
        {" Sea ", "_Sea__2024-05-03.boatbackup"},
        {"???", "boat_2024-05-03.boatbackup"},
        {"é", "boat_2024-05-03.boatbackup"},
        {"Café  ?  Bar", "Caf_Bar_2024-05-03.boatbackup"},
        {"ἅγιος-1", "ἅγιος-1_2024-05-03.boatbackup"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoatExportService::suggestedFilename(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
}

} // namespace

// Guards the exact text of the format: a change in key order, number format, escaping or columns
// makes the payload differ from the stored file.
TEST_F(BoatExportServiceTest, ABoatWithEveryTableGivesTheSamePayloadBytesAsTheStoredOne)
{
    // The manifest carries created_at, so the clock must stand still for the bytes to repeat.
    time().setNow(QDateTime(QDate(2026, 6, 7), QTime(8, 9, 10, 11), Qt::UTC));
    const qint64 boat = fillEveryTransferTable(database());
    const QByteArray payload = exportedPayload(boat);
    const QByteArray stored = transferFixture("transfer_payload_rich.json");
    // Tells a missing stored file apart from a payload that differs.
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(payload, stored);
}
