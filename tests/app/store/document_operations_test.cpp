/*
 * Runs the document operations through a service on a test database: saving a boat's documents and
 * their attachments, reporting expiry and turning a stored attachment path into a file. The
 * fixture makes one boat on first use and builds sample rows for it, and the tests read back what
 * was stored. Backup requests are counted as the saves go, so the order of saves and counts
 * matters. The path test places files in the restored folder, the account's folder and outside
 * both, then signs out.
 */
#include "app/account/account_storage.h"
#include "app/account/current_user.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>

using namespace pelorin;

namespace {

class DocumentOperationsTest : public test::RecordTest {
protected:
    qint64 boat()
    {
        // 0 means that no boat has been inserted yet. record() calls this too, so a test gets the
        // same boat however it starts.
        if (!m_boat)
            m_boat = test::taskResult(BoatRecords::insertBoat(service(), test::sampleBoat("Αύρα")));
        return m_boat;
    }
    Row record(const char* key, const QString& expiry, qint64 enabled = 1)
    {
        // Names no attachment column, so a second save built from this row shows whether the
        // stored attachment survives.
        return Row{{"boat_id", boat()},
                   {"document_key", key},
                   {"category_id", "documents"},
                   {"enabled", enabled},
                   {"expiry_date", expiry},
                   {"no_expiry", 0},
                   {"quantity", 1},
                   {"cost", 120.5},
                   {"notes", "first"},
                   {"updated_at", "2026-12-16T12:00:00.000"}};
    }

    qint64 m_boat = 0;
};

QString writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("%PDF-1.4");
    // Asked after the file is created, because canonicalFilePath() is empty for a missing file.
    // Links in the path are resolved, so the result can be compared as text with what the resolver
    // gives.
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST_F(DocumentOperationsTest, SavingTwiceKeepsOneRowAndTheAttachment)
{
    test::taskResult(DocumentRecords::saveDocumentRecord(service(), record("insurance", "2027-05-01T00:00:00.000")));
    // Each call counts the requests since the one before it. record() also inserts the boat here,
    // yet one backup is expected for the whole line above.
    EXPECT_EQ(backupsAfterDebounce(), 1);
    test::taskResult(
        DocumentRecords::saveDocumentAttachment(service(), boat(), "insurance", "policy.pdf", "/x/policy.pdf", "pdf"));
    EXPECT_EQ(backupsAfterDebounce(), 1);
    Row second = record("insurance", "2028-05-01T00:00:00.000");
    second.set("notes", "second");
    test::taskResult(DocumentRecords::saveDocumentRecord(service(), second));

    EXPECT_EQ(database().scalar("SELECT COUNT(*) FROM document_records").toInt(), 1);
    const auto stored = test::taskResult(DocumentRecords::getDocumentRecord(service(), boat(), "insurance"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("notes"), SqlValue("second"));
    EXPECT_EQ(stored->value("expiry_date"), SqlValue("2028-05-01T00:00:00.000"));
    // The second save replaced notes and expiry_date, but its row has no attachment columns, so
    // the values set between the two saves stay.
    EXPECT_EQ(stored->value("attachment_name"), SqlValue("policy.pdf"));
    EXPECT_EQ(stored->value("attachment_path"), SqlValue("/x/policy.pdf"));
    EXPECT_EQ(stored->value("updated_at"), SqlValue("2026-12-16T12:00:00.000"));

    // Removing clears the three columns and stamps the time, without a backup request.
    time().setNow(QDateTime(QDate(2026, 12, 17), QTime(8, 30, 1, 250)));
    test::taskResult(DocumentRecords::removeDocumentAttachment(service(), boat(), "insurance"));
    const auto removed = test::taskResult(DocumentRecords::getDocumentRecord(service(), boat(), "insurance"));
    EXPECT_TRUE(removed->value("attachment_path").isNull());
    EXPECT_TRUE(removed->value("attachment_name").isNull());
    EXPECT_TRUE(removed->value("attachment_type").isNull());
    EXPECT_EQ(removed->value("updated_at"), SqlValue("2026-12-17T08:30:01.250"));
    EXPECT_EQ(backupsAfterDebounce(), 1); // the save before it

    // An attachment for a record that does not exist writes nothing.
    test::taskResult(DocumentRecords::saveDocumentAttachment(service(), boat(), "tepai", "a.pdf", "/x/a.pdf", "pdf"));
    EXPECT_FALSE(test::taskResult(DocumentRecords::getDocumentRecord(service(), boat(), "tepai")));
}

TEST_F(DocumentOperationsTest, ColumnsOfTheCallersMapAreChecked)
{
    Row hostile = record("insurance", "2027-05-01");
    // This key would read as two assignments if it were pasted into an UPDATE. It is not a column
    // name, so the save is refused and no row is written.
    hostile.set("notes = 'x', enabled", 0);
    EXPECT_THROW(test::taskResult(DocumentRecords::saveDocumentRecord(service(), hostile)), ArgumentError);
    EXPECT_EQ(database().scalar("SELECT COUNT(*) FROM document_records").toInt(), 0);
}

TEST_F(DocumentOperationsTest, TheExpiryReportListsEnabledDocumentsAndTheWholeRequiredKit)
{
    test::taskResult(DocumentRecords::saveDocumentRecord(service(), record("insurance", "2027-05-01")));
    // Stored with enabled 0, so the report must leave it out: one document of two is expected.
    test::taskResult(DocumentRecords::saveDocumentRecord(service(), record("tepai", "2027-06-01", 0)));
    const Rows required = database().query(
        "SELECT code, category FROM medical_catalog WHERE required_quantity > 0 ORDER BY category, code");
    // Item 1 is the one held, so there must be items both before and after it; a report that put
    // held items first would then fail the comparison by index.
    ASSERT_GT(required.size(), 2u);
    const QString held = required[1].value("code").toText();
    test::taskResult(MedicalKitRecords::saveMedicalItem(service(), boat(), held, required[1].value("category").toText(),
                                                        "2027-01-31", "Held", std::nullopt, 3));

    const ExpiryReport report = test::taskResult(DocumentRecords::getExpiryReport(service(), boat()));
    ASSERT_EQ(report.documents.size(), 1u);
    EXPECT_EQ(report.documents[0].columns(),
              (QStringList{"type", "code", "category", "expiry_date", "no_expiry", "cost", "quantity",
                           "required_quantity", "name_el", "name_en"}));
    EXPECT_EQ(report.documents[0].value("type"), SqlValue("document"));
    EXPECT_EQ(report.documents[0].value("code"), SqlValue("insurance"));

    ASSERT_EQ(report.medical.size(), required.size());
    for (size_t i = 0; i < required.size(); ++i) {
        const Row& row = report.medical[i];
        EXPECT_EQ(row.value("code"), required[i].value("code"));
        const bool isHeld = row.value("code").toText() == held;
        // The item held has quantity 3 and is not missing. The others have no stored item, yet
        // must be listed with quantity 0 and is_missing 1.
        EXPECT_EQ(row.value("is_missing"), SqlValue(isHeld ? 0 : 1));
        EXPECT_EQ(row.value("quantity"), SqlValue(isHeld ? 3 : 0));
        EXPECT_EQ(row.value("no_expiry"), SqlValue(0));
    }
    EXPECT_EQ(report.medical[1].value("expiry_date"), SqlValue("2027-01-31"));
}

TEST_F(DocumentOperationsTest, AttachmentPathsResolveOnlyInsideTheTwoAttachmentFolders)
{
    const QString documents = AppPaths::documents();
    const QString restored = writeFile(documents + "/documents/policy.pdf");
    const QString accountFolder = test::taskResult(AccountStorage::current().documentsDirectory());
    const QString copied = writeFile(accountFolder + "/copy.pdf");
    const QString onlyInAccount = writeFile(accountFolder + "/mine.pdf");
    const QString outside = writeFile(root() + "/elsewhere/secret.pdf");
    // The link lies inside the restored folder but its target does not, so checking the path
    // without following the link would accept it.
    QFile::link(outside, documents + "/documents/link.pdf");

    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::optional<QString> expected;
    };
    // Existing files are policy.pdf in the restored folder, copy.pdf and mine.pdf in the account
    // folder, and secret.pdf outside. '/old/machine/policy.pdf' is gone, so its bare name is
    // looked up in the restored folder. The blanks around ' documents/policy.pdf ' must be dropped
    // before the lookup.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"blanks", QStringLiteral("   "), std::nullopt},
        {"restored form", QStringLiteral(" documents/policy.pdf "), restored},
        {"restored form never looks in the account folder", QStringLiteral("documents/mine.pdf"), std::nullopt},
        {"relative to the restored folder", QStringLiteral("policy.pdf"), restored},
        {"absolute copy in the account folder", copied, copied},
        {"absolute in the restored folder", restored, restored},
        {"gone, but its name is in the restored folder", QStringLiteral("/old/machine/policy.pdf"), restored},
        {"absolute outside both folders", outside, std::nullopt},
        {"climbing out of the restored form", QStringLiteral("documents/../../elsewhere/secret.pdf"), std::nullopt},
        {"climbing out of the relative form", QStringLiteral("../elsewhere/secret.pdf"), std::nullopt},
        {"a link that leads outside", QStringLiteral("documents/link.pdf"), std::nullopt},
        {"a folder is not a file", accountFolder, std::nullopt},
        {"missing everywhere", QStringLiteral("documents/none.pdf"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::taskResult(DocumentRecords::resolveAttachmentPath(c.stored)), c.expected);
    }
    // Shows that mine.pdf is there and allowed by its full path, so 'documents/mine.pdf' gave
    // nothing because of its form.
    EXPECT_EQ(test::taskResult(DocumentRecords::resolveAttachmentPath(onlyInAccount)), onlyInAccount);

    // Signed out, only the restored folder counts.
    CurrentUser::instance().setSignedOut();
    // The same path was accepted while signed in. This part comes last because accountFolder
    // belongs to the signed-in user.
    EXPECT_EQ(test::taskResult(DocumentRecords::resolveAttachmentPath(copied)), std::nullopt);
    EXPECT_EQ(test::taskResult(DocumentRecords::resolveAttachmentPath(QStringLiteral("documents/policy.pdf"))),
              restored);
}
