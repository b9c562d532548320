/*
 * Checks that a company change is saved locally and backed up to Drive as a separate step. insert
 * and remove succeed whatever the upload does; awaitBackup reports its outcome as true or false,
 * and a false one undoes nothing.
 */
#include "app/companies/company_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class CompanyRecordsTest : public test::DriveBackupFixture {
protected:
    void failUploads()
    {
        server().service().faults().failNext({"www.googleapis.com", "/upload/drive/v3/files"}, 503, 100);
    }
};

} // namespace

TEST_F(CompanyRecordsTest, ASaveLeavesAVerifiedBackupThatHoldsTheCompany)
{
    const DriveFile seeded = prepareRestoredMachine();
    const qint64 id = test::taskResult(CompanyRecords::insert(
        AccountDatabase::instance(), {{"name", "Aegean Charters IKE"}, {"tax_id", "123456783"}}));
    // Awaited before the Drive file is read, as the file may still hold the earlier backup until
    // then.
    EXPECT_TRUE(test::taskResult(AccountDatabase::instance().awaitBackup(kCompanyBackupSubject)));
    // Read by the id of the seeded file, so the save has to update that file rather than add
    // another.
    const QByteArray backup = driveContent(seeded.id);
    EXPECT_TRUE(backup.contains("Aegean Charters IKE")) << backup.left(400).toStdString();
    EXPECT_TRUE(test::taskResult(CompanyRecords::taxIdTaken(AccountDatabase::instance(), QStringLiteral("123456783"))));
    EXPECT_EQ(
        test::taskResult(CompanyRecords::list(AccountDatabase::instance())).front().value(QStringLiteral("id")).toInt(),
        id);
}

TEST_F(CompanyRecordsTest, AFailedBackupKeepsTheChangeAndSaysSo)
{
    prepareRestoredMachine();
    // Armed once for both changes: a hundred 503 answers outlast the insert's upload and still
    // fail the one after remove.
    failUploads();
    test::DebugCapture debug;
    const qint64 id = test::taskResult(CompanyRecords::insert(AccountDatabase::instance(), {{"name", "Aegean"}}));
    EXPECT_FALSE(test::taskResult(AccountDatabase::instance().awaitBackup(kCompanyBackupSubject)));
    EXPECT_TRUE(debug.contains(QStringLiteral("Company backup failed: "))) << debug.lines().join("\n").toStdString();
    ASSERT_EQ(test::taskResult(CompanyRecords::list(AccountDatabase::instance())).size(), 1u);

    test::taskResult(CompanyRecords::remove(AccountDatabase::instance(), id));
    EXPECT_FALSE(test::taskResult(AccountDatabase::instance().awaitBackup(kCompanyBackupSubject)));
    EXPECT_TRUE(test::taskResult(CompanyRecords::list(AccountDatabase::instance())).empty());
}
