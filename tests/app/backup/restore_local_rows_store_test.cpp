/*
 * Restores a version 13 backup over a database that already holds rows of its own and checks which
 * of them survive. Each test fills the account database through the fixture, runs
 * BackupRestore::restoreBackup on it, then compares row counts with the summary's
 * removedLocalRows. Tax rows hang on a company's numeric id, which may mean another company in the
 * backup, so they stay only when both sides are the same company. Rows that hang on a charter or
 * expense uuid stay.
 */
#include "app/backup/backup_content.h"
#include "app/backup/backup_restore.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

// Device A's database before device B's backup (the v13 fixture: company 3, charter ch-1 and
// boat expense fe-1 on the boat "boat-aurora") is restored on it.
class RestoreLocalRowsStoreTest : public test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        Database& db = database();
        SchemaFinanceTables::createCompanyTaxTables(db);
        SchemaFinanceTables::ensureOwnerCompaniesTable(db);
        // The sample's own id is dropped so that the insert assigns one, kept in m_boat for the
        // rows that need a boat_id. The uuid is the one the fixture's boat carries.
        Row boat = test::sampleBoat("Aurora").toMap();
        boat.remove("id");
        boat.set("uuid", "boat-aurora");
        m_boat = db.insert("boats", boat);
    }

    // Device A's company under the given id with one year of tax settings and an assessment.
    void companyWithTaxRows(qint64 id, const QString& name, const QString& taxId)
    {
        Database& db = database();
        test::addRow(db, "owner_companies", Row{{"id", id}, {"name", name}, {"tax_id", taxId}});
        test::addRow(db, "company_tax_estimates", Row{{"company_id", id}, {"tax_year", 2025}, {"tax_rate", 22.0}});
        test::addRow(db, "company_tax_actuals", Row{{"company_id", id}, {"tax_year", 2025}, {"income_tax", 900.0}});
    }

    // Device B's backup with its company 3 named and numbered as given.
    static BackupContent backupWithCompany(const QString& name, const QString& taxId)
    {
        BackupContent content = test::fixtureContent(13);
        // Taken by reference, so the two inserts change the company inside content itself.
        JsonValue& company = content.ownerCompanies->front();
        company.insert("name", JsonValue(name));
        company.insert("tax_id", JsonValue(taxId));
        return content;
    }

    // Adds up both tax tables: companyWithTaxRows alone gives 2, and a removal that missed one
    // table would give 1.
    qint64 taxRowsOf(qint64 company)
    {
        const QString where = QStringLiteral("company_id = %1").arg(company);
        return test::countRows(database(), "company_tax_estimates", where)
            + test::countRows(database(), "company_tax_actuals", where);
    }

    qint64 m_boat = 0;
};

} // namespace

TEST_F(RestoreLocalRowsStoreTest, TaxRowsStayOnlyWithTheSameCompanyUnderTheirId)
{
    // Outer spaces do not count in the match: " Beta " is Beta and " 800000000" is 800000000. Tax
    // IDs outweigh names, so equal IDs keep the rows through a rename, while different IDs, or an
    // ID on one side only, remove them although the names agree.
    const struct {
        const char* name;
        const char* localName;
        const char* localTaxId;
        const char* backupName;
        const char* backupTaxId;
        bool kept;
    } cases[] = {
        {"another company under id 3", "Alpha", "", "Beta", "", false},
        {"the same name, neither with a tax ID", "Beta", "", " Beta ", "", true},
        {"the same tax ID, renamed", "Alpha", "800000000", "Alpha Yachting", " 800000000", true},
        {"another tax ID, the same name", "Alpha", "800000000", "Alpha", "800000001", false},
        {"a tax ID on one side only", "Alpha", "", "Alpha", "800000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Company 3 and the restored rows of the case before must be gone, so the fixture is torn
        // down and set up again by hand within the one test.
        TearDown();
        SetUp();
        companyWithTaxRows(3, QString::fromUtf8(c.localName), QString::fromUtf8(c.localTaxId));
        const RestoreSummary summary = test::taskResult(BackupRestore::restoreBackup(
            AccountDatabase::instance(),
            backupWithCompany(QString::fromUtf8(c.backupName), QString::fromUtf8(c.backupTaxId))));
        // The name is stored as the backup has it, outer spaces included.
        EXPECT_EQ(database().scalar("SELECT name FROM owner_companies WHERE id = 3").toText(),
                  QString::fromUtf8(c.backupName));
        EXPECT_EQ(taxRowsOf(3), c.kept ? 2 : 0);
        EXPECT_EQ(summary.removedLocalRows, c.kept ? 0 : 2);
    }
}

TEST_F(RestoreLocalRowsStoreTest, AlphasTaxRowsNeverLandUnderBetaAndTheSummaryCountsThem)
{
    companyWithTaxRows(3, "Alpha", "");
    companyWithTaxRows(7, "Gamma", ""); // not in the backup at all
    test::addRow(database(), "company_tax_estimates", Row{{"company_id", 3}, {"tax_year", 2026}});

    const RestoreSummary summary = test::taskResult(
        BackupRestore::restoreBackup(AccountDatabase::instance(), backupWithCompany("Beta", "")));

    EXPECT_EQ(taxRowsOf(3), 0) << "no tax row of Alpha under Beta";
    EXPECT_EQ(taxRowsOf(7), 0);
    // Alpha has two rows for 2025 and one for 2026, Gamma has two: 3 + 2 = 5.
    EXPECT_EQ(summary.removedLocalRows, 5);
    // A restore with nothing to remove counts nothing.
    EXPECT_EQ(test::taskResult(BackupRestore::restoreBackup(AccountDatabase::instance(), backupWithCompany("Beta", "")))
                  .removedLocalRows,
              0);
}

TEST_F(RestoreLocalRowsStoreTest, RowsOnACharterOrExpenseKeptByUuidStayWithIt)
{
    Database& db = database();
    // ch-1 and fe-1 are in the backup too, the others only here; a uuid names the same record.
    for (const char* charter : {"ch-1", "local-charter"}) {
        test::addRow(db, "boat_charters", Row{{"boat_id", m_boat}, {"uuid", charter}});
        test::addRow(db, "charter_vat_settings", Row{{"charter_uuid", charter}});
        test::addRow(db, "charter_extra_receipts", Row{{"charter_uuid", charter}});
        test::addRow(db, "charter_log_entries", Row{{"charter_uuid", charter}});
    }
    for (const char* expense : {"fe-1", "local-expense"}) {
        test::addRow(db, "boat_finance_expenses", Row{{"boat_id", m_boat}, {"uuid", expense}});
        test::addRow(db, "boat_expense_receipts", Row{{"expense_uuid", expense}});
    }

    const RestoreSummary summary = test::taskResult(
        BackupRestore::restoreBackup(AccountDatabase::instance(), test::fixtureContent(13)));

    EXPECT_EQ(summary.removedLocalRows, 0);
    // Two rows per table: one on the record that is also in the backup, one on the record only
    // this device has.
    for (const char* table :
         {"charter_vat_settings", "charter_extra_receipts", "charter_log_entries", "boat_expense_receipts"})
        EXPECT_EQ(test::countRows(db, table), 2) << table;
}
