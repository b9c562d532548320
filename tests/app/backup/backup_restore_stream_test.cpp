/*
 * Compares two ways of restoring the same backup: restoreDocumentText, which is given the
 * serialized text, and restoreFromDrive, which is given the parsed document. Each test lets the
 * parsed document set the expected outcome, takes state() as the picture of it, then restores the
 * text and compares state and error. Which way the text took is read from the debug log, where
 * kReadWhole marks the hand-over to the whole read. The input is streamFixture, edited by the
 * small helpers. Successful restores get a data folder of their own, and refused ones must leave
 * the folder as it was, so one restore cannot hide the result of another.
 */
#include "app/backup/backup_document_builder.h"
#include "app/backup/drive_restore.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace pelorin;

namespace {

// These bytes travel as Base64 in the document and are looked for again as hex in state(), which
// shows that the attachment was decoded and written to a file and that not just its row arrived.
const QByteArray kStreamScan = "%PDF-1.4 streamed scan";
// Has to equal the line the restore logs when it hands over. If the two drift apart, restoreText
// reports false every time and the cases that expect true fail.
const QString kReadWhole = QStringLiteral("RESTORE: read whole");

// A writer's fixture with bytes on its first document record, as a backup carries them.
JsonValue streamFixture(int version)
{
    JsonValue document = test::backupFixture(version);
    // This is a copy of the list, so it has to be inserted again below. Changes to the copy alone
    // would leave the document as it was.
    JsonValue::Array records = document.value(QStringLiteral("documentRecords")).items();
    // No test here creates a file at this path, so a scan found after a restore has to come from
    // the bytes inserted next.
    records[0].insert(QStringLiteral("attachment_path"), QStringLiteral("documents/old-device-name.pdf"));
    records[0].insert(QStringLiteral("attachment_data"), QString::fromLatin1(kStreamScan.toBase64()));
    document.insert(QStringLiteral("documentRecords"), records);
    return document;
}

// Changes one entry of a list where it stands: the members keep their order.
void changeEntry(JsonValue& document, const char* list, qsizetype index, const std::function<void(JsonValue&)>& change)
{
    // Works on a copy of the list and puts it back under the same name. The index must lie inside
    // the list, as nothing here checks it.
    JsonValue::Array rows = document.value(QLatin1String(list)).items();
    change(rows[size_t(index)]);
    document.insert(QLatin1String(list), rows);
}

// Goes one level deeper than changeEntry: the first row of the side table is changed in a copy of
// additionalMenuTables, and the last insert puts that copy into the document.
void changeSideEntry(JsonValue& document, const char* table, const std::function<void(JsonValue&)>& change)
{
    JsonValue tables = document.value(QStringLiteral("additionalMenuTables"));
    changeEntry(tables, table, 0, change);
    document.insert(QStringLiteral("additionalMenuTables"), tables);
}

// The same members in another order: the given one moved to the end.
JsonValue movedToEnd(const JsonValue& document, const char* member)
{
    // Inserting over a name that is present keeps its place, so the object is built anew without
    // the member, which is then added last: a, b, c with b moved becomes a, c, b.
    JsonValue moved = JsonValue::object();
    for (const auto& [name, value] : document.members()) {
        if (name != QLatin1String(member))
            moved.insert(name, value);
    }
    moved.insert(QLatin1String(member), document.value(QLatin1String(member)));
    return moved;
}

// Turns both restores into plain text, empty for success and the error text otherwise, so that
// their outcomes can be compared with one EXPECT_EQ.
class BackupRestoreStreamTest : public test::DriveBackupFixture {
protected:
    void SetUp() override
    {
        DriveBackupFixture::SetUp();
        signIn(kOwner);
    }

    // The restore of a document's text; "" when it went through. readWhole tells whether the
    // stream gave the document over to the whole read.
    static QString restoreText(const QByteArray& text, bool& readWhole)
    {
        // The capture has to exist before the restore starts, or the hand-over line would be
        // missed.
        test::DebugCapture log;
        DriveRestore restore;
        QString error;
        try {
            test::taskResult(restore.restoreDocumentText(text));
        } catch (const std::exception& failure) {
            // Kept instead of returned at once, so that readWhole is also set when the restore
            // fails.
            error = errorText(failure);
        }
        readWhole = log.contains(kReadWhole);
        return error;
    }

    // Takes the document by value and moves that copy into the restore, so the caller can still
    // serialize its own for the streamed run.
    static QString restoreWhole(JsonValue document)
    {
        DriveRestore restore;
        try {
            test::taskResult(restore.restoreFromDrive(std::nullopt, std::move(document)));
        } catch (const std::exception& failure) {
            return errorText(failure);
        }
        return {};
    }

    // Every row and every file under the documents folder.
    static QString state()
    {
        // The rows come first, then one line for each entry of the folder with its content in hex:
        // a file a.pdf holding "%P" gives a.pdf=2550. Names are part of the text, so two restores
        // are equal only if they also chose the same file names. Hidden entries are listed so that
        // a left-over file shows as a difference. A subfolder cannot be opened as a file and
        // appears as dir, without its contents.
        QString out = test::databaseSnapshot(*test::taskResult(AccountDatabase::instance().databaseForTesting()));
        const QDir documents(QDir(AppPaths::documents()).filePath(QStringLiteral("documents")));
        for (const QString& name :
             documents.entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot)) {
            QFile file(documents.filePath(name));
            out += name + QLatin1Char('=')
                + (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QStringLiteral("dir"))
                + QLatin1Char('\n');
        }
        return out;
    }
};

} // namespace

TEST_F(BackupRestoreStreamTest, EveryWritersDocumentRestoredAsItIsReadEndsAsTheWholeReadEnds)
{
    std::vector<std::pair<QString, JsonValue>> documents;
    // Room for the four fixtures and the one appended during the loop. Without it that append
    // could move the entries while name and document still refer to them.
    documents.reserve(5);
    for (int version : {4, 7, 11, 13})
        documents.emplace_back(QStringLiteral("v%1").arg(version), streamFixture(version));
    int fresh = 0;
    // The size is asked again on each pass, so the entry appended during v13 gets a pass of its
    // own.
    for (size_t i = 0; i < documents.size(); ++i) {
        const auto& [name, document] = documents[i];
        SCOPED_TRACE(name.toStdString());
        // The counter runs on over both folders of a pass, so no folder is used twice: v4 takes
        // whole-1 and streamed-2, v7 takes whole-3 and streamed-4.
        moveToFreshDataFolder(QStringLiteral("whole-%1").arg(++fresh));
        ASSERT_EQ(restoreWhole(document), QString());
        const QString whole = state();
        const QByteArray wholeBackup = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();

        moveToFreshDataFolder(QStringLiteral("streamed-%1").arg(++fresh));
        // Starts as the value that fails, so the check passes only if restoreText has set it.
        bool readWhole = true;
        ASSERT_EQ(restoreText(document.serialize(), readWhole), QString());
        EXPECT_FALSE(readWhole);
        EXPECT_EQ(state(), whole);
        // Equal states would also result if both restores lost the scan, so its presence is
        // checked by itself.
        EXPECT_TRUE(state().contains(QString::fromLatin1(kStreamScan.toHex())));
        const QByteArray streamedBackup = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
        EXPECT_EQ(streamedBackup, wholeBackup);
        // Last, what this program writes from the richest of them.
        if (name == QLatin1String("v13"))
            documents.emplace_back(QStringLiteral("written"), JsonValue::parse(streamedBackup));
    }
    EXPECT_EQ(documents.size(), 5u);
}

TEST_F(BackupRestoreStreamTest, ARefusalFoundWhileReadingRollsBackAndGivesTheWholeReadsReason)
{
    struct Case {
        const char* error;
        std::function<void(JsonValue&)> change;
    };
    const Case cases[] = {
        {"Unsupported backup schema: 14", [](JsonValue& d) { d.insert(QStringLiteral("schemaVersion"), 14); }},
        {"Bad state: Missing or duplicate boat UUID: boat-aurora",
         [](JsonValue& d) { changeEntry(d, "boats", 1, [](JsonValue& b) { b.insert(QStringLiteral("uuid"), QStringLiteral("boat-aurora")); }); }},
        {"Bad state: Restore blocked: missing attachment bytes for insurance",
         [](JsonValue& d) { changeEntry(d, "documentRecords", 0, [](JsonValue& r) { r.remove(QStringLiteral("attachment_data")); }); }},
        {"Invalid Base64 attachment data for insurance",
         [](JsonValue& d) { changeEntry(d, "documentRecords", 0, [](JsonValue& r) { r.insert(QStringLiteral("attachment_data"), QStringLiteral("@@")); }); }},
        {"Bad state: Invalid boat_id 7 in fuel_records",
         [](JsonValue& d) { changeEntry(d, "fuelRecords", 0, [](JsonValue& r) { r.insert(QStringLiteral("boat_id"), 7); }); }},
        {"Backup service record metadata is not a text.",
         [](JsonValue& d) { changeEntry(d, "serviceRecords", 0, [](JsonValue& r) { r.insert(QStringLiteral("metadata"), 3); }); }},
        {"Invalid inventory movement in backup.",
         [](JsonValue& d) { changeEntry(d, "inventoryMovements", 0, [](JsonValue& r) { r.insert(QStringLiteral("movement_type"), QStringLiteral("lost")); }); }},
        {"Invalid company expense backup row.",
         [](JsonValue& d) { changeEntry(d, "companyExpenses", 0, [](JsonValue& r) { r.insert(QStringLiteral("amount_cents"), 0); }); }},
        {"Invalid payment audit snapshots.",
         [](JsonValue& d) { changeEntry(d, "companyPaymentAudit", 0, [](JsonValue& r) { r.insert(QStringLiteral("old_values_json"), QStringLiteral("{not json")); }); }},
        {"Payments exceed charter total",
         [](JsonValue& d) { changeEntry(d, "boatCharters", 0, [](JsonValue& r) { r.insert(QStringLiteral("bank_paid_cents"), 900000); }); }},
        {"Vehicle record references missing vehicle.",
         [](JsonValue& d) { changeEntry(d, "personalVehicleObligations", 0, [](JsonValue& r) { r.insert(QStringLiteral("vehicle_id"), 4); }); }},
        {"Unknown column colour in backup table fuel_records.",
         [](JsonValue& d) { changeEntry(d, "fuelRecords", 0, [](JsonValue& r) { r.insert(QStringLiteral("colour"), QStringLiteral("red")); }); }},
        // Found only at the last list, after every other row was written.
        {"Invalid personal finance backup row.",
         [](JsonValue& d) { changeSideEntry(d, "personal_finance_entries", [](JsonValue& r) { r.insert(QStringLiteral("type"), QStringLiteral("gift")); }); }},
        {"Invalid charter reference in boat_charter_passengers.",
         [](JsonValue& d) { changeSideEntry(d, "boat_charter_passengers", [](JsonValue& r) { r.insert(QStringLiteral("charter_uuid"), QStringLiteral("nope")); }); }},
        // Found only at the end of the text.
        {"Missing or invalid backup table: serviceChecklists", [](JsonValue& d) { d.remove(QStringLiteral("serviceChecklists")); }},
        {"Incomplete additional menu backup.", [](JsonValue& d) {
             JsonValue tables = d.value(QStringLiteral("additionalMenuTables"));
             tables.remove(QStringLiteral("boat_usage_settings"));
             d.insert(QStringLiteral("additionalMenuTables"), tables);
         }},
    };
    // A restored account the refused restores must leave as it is.
    ASSERT_EQ(restoreWhole(streamFixture(13)), QString());
    // One snapshot serves all cases, since no refusal may change anything. A case that leaves
    // something behind also fails the ones after it.
    const QString before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        JsonValue document = streamFixture(13);
        c.change(document);
        time().advance(std::chrono::seconds(1)); // new attachment names, to show none is left
        // The whole read comes first to fix the reason. The streamed run must then give the same
        // text and also have handed over.
        ASSERT_EQ(restoreWhole(document), QString::fromUtf8(c.error));
        bool readWhole = false;
        EXPECT_EQ(restoreText(document.serialize(), readWhole), QString::fromUtf8(c.error));
        EXPECT_TRUE(readWhole);
        EXPECT_EQ(state(), before);
    }
}

// Whichever way the text is read, the result must equal that of the unmoved document. With boats
// last, for example, rows that name a boat come before the boats themselves, and the text is read
// whole.
TEST_F(BackupRestoreStreamTest, ADocumentInAnotherOrderIsReadWholeAndRestoresTheSame)
{
    struct Case {
        const char* moved;
        bool readWhole;
    };
    // Lists the restore checks against or writes after another must follow it; the rest may
    // stand anywhere after the boats and their document records.
    const Case cases[] = {
        {"inventoryItems", true},   {"companyExpenseCategories", true},
        {"personalVehicles", true}, {"ownerCompanies", true},
        {"boatCharters", true},     {"boats", true},
        {"documentRecords", true},  {"fuelRecords", false},
        {"marineServices", false},  {"engineMeterHistory", false},
        {"vhfChannels", false},
    };
    int fresh = 0;
    moveToFreshDataFolder(QStringLiteral("order-%1").arg(++fresh));
    ASSERT_EQ(restoreWhole(streamFixture(13)), QString());
    const QString whole = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        moveToFreshDataFolder(QStringLiteral("order-%1").arg(++fresh));
        // The opposite of what is expected, so a flag that was never set fails the case.
        bool readWhole = !c.readWhole;
        EXPECT_EQ(restoreText(movedToEnd(streamFixture(13), c.moved).serialize(), readWhole), QString());
        EXPECT_EQ(readWhole, c.readWhole);
        EXPECT_EQ(state(), whole);
    }
}
