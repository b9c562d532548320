/*
 * Tests the storage of owner companies against an in-memory SQLite database, and the rules that
 * turn a company into labels, billing text and an icon without a database. The storage tests call
 * CompanyStore and then read the outcome back through its list, its delete guard or plain SQL.
 * Tables that may refer to a company are created by the tests that need them, because a guard
 * whose table is absent passes. The rule tests feed rows or text maps straight in, so their
 * results depend on no stored state.
 */
#include "app/companies/company_rules.h"
#include "app/companies/company_store.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/finance/finance_test.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace pelorin;

namespace {

// A bare database with the owner companies, which the open always makes: each test creates
// only the other tables its case needs.
class CompanyStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SchemaFinanceTables::ensureOwnerCompaniesTable(db); }

    // GoogleTest builds a new fixture object for each test, so each gets its own empty database.
    // It is opened before SetUp runs, which needs it to create the company table.
    Database db = Database::openInMemory();

    qint64 addCompany(const QString& name, const QString& taxId = {})
    {
        return CompanyStore::insert(db, {{"name", name}, {"tax_id", taxId}});
    }

    QString guardError(qint64 id)
    {
        return test::errorOf([&] { CompanyStore::deleteGuard(db, id); });
    }

    // Every table that can hold a company, each naming it once.
    void linkEverywhere(qint64 id)
    {
        // The tables carry little beyond the column that names the company. No foreign keys are
        // declared, so the rows need no real vehicle, boat or expense behind them.
        db.executeScript(QStringLiteral(
            "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, owner_company_id INTEGER);"
            "CREATE TABLE owner_company_finances (id INTEGER PRIMARY KEY, company_id INTEGER);"
            "CREATE TABLE owner_company_boats (boat_id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL);"
            "CREATE TABLE company_expense_assignments (id INTEGER PRIMARY KEY, company_id INTEGER);"));
        for (const char* table : {"personal_vehicles", "owner_company_finances", "company_expense_assignments"}) {
            // Wrapping the name in QByteArray compares the text; == on two plain char pointers
            // would compare addresses.
            const char* column = QByteArray(table) == "personal_vehicles" ? "owner_company_id" : "company_id";
            db.execute(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QLatin1String(table), QLatin1String(column)),
                {id});
        }
        db.execute(QStringLiteral("INSERT INTO owner_company_boats (boat_id, company_id) VALUES (1, ?)"), {id});
    }
};

// Refuses every read of one table, as a database the program may not read would.
int companyDenyTable(void* table, int action, const char* first, const char*, const char*, const char*)
{
    // For SQLITE_READ, SQLite passes the table name as the first text; for other actions it means
    // something else or is null, so the action is tested first. SQLITE_DENY makes preparing the
    // statement fail, not just return no rows.
    return action == SQLITE_READ && first && QByteArray(first) == *static_cast<QByteArray*>(table) ? SQLITE_DENY
                                                                                                   : SQLITE_OK;
}

} // namespace

TEST_F(CompanyStoreTest, AnOlderTableGainsTheDetailColumnsInOrderAndKeepsItsRows)
{
    // The table as it was before its detail columns.
    db.executeScript(QStringLiteral("DROP TABLE owner_companies"));
    SchemaFinanceTables::createOwnerCompaniesTable(db);
    // The current table is created and then cut back, so the columns that remain match today's
    // definition without a second copy of it here.
    for (const char* column : {"trade_name", "country", "postal_code", "city", "website", "contact_person"})
        db.executeScript(QStringLiteral("ALTER TABLE owner_companies DROP COLUMN %1").arg(QLatin1String(column)));
    db.execute(QStringLiteral("INSERT INTO owner_companies (name, tax_id) VALUES ('Aegean IKE', '123456783')"));
    // The eight columns left are the base for mid(8) below: position 8 is the first column the
    // repair appends.
    ASSERT_EQ(db.tableColumns(QStringLiteral("owner_companies")).size(), 8);

    SchemaFinanceTables::ensureOwnerCompaniesTable(db); // the repair at open
    const Rows rows = CompanyStore::list(db);
    EXPECT_EQ(db.tableColumns(QStringLiteral("owner_companies")).mid(8),
              (QStringList{"trade_name", "country", "postal_code", "city", "website", "contact_person"}));
    // An assertion rather than an expectation, because rows[0] below must not be read from an
    // empty list.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(QStringLiteral("name")).toText(), QStringLiteral("Aegean IKE"));
    EXPECT_EQ(rows[0].value(QStringLiteral("city")).toText(), QString());
}

TEST_F(CompanyStoreTest, CompaniesAreListedByNameWithoutRegardToCaseAndUpdatedInPlace)
{
    const qint64 zeta = addCompany(QStringLiteral("zeta"));
    addCompany(QStringLiteral("Alpha"));
    addCompany(QStringLiteral("beta"));
    // The new name starts with a capital on purpose: sorting by bytes would give Alpha, Zeta
    // Yachts, beta, since capitals come before small letters. Only an order that ignores case puts
    // beta second.
    CompanyStore::update(db, zeta, {{"name", "Zeta Yachts"}, {"city", "Πειραιάς"}});

    QStringList names;
    for (const Row& row : CompanyStore::list(db))
        names << row.value(QStringLiteral("name")).toText();
    EXPECT_EQ(names, (QStringList{"Alpha", "beta", "Zeta Yachts"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT city FROM owner_companies WHERE id = ?"), {zeta}).toText(),
              QStringLiteral("Πειραιάς"));
}

TEST_F(CompanyStoreTest, TheTaxIdLookupIsExact)
{
    addCompany(QStringLiteral("Aegean"), QStringLiteral("123456783"));
    EXPECT_TRUE(CompanyStore::taxIdTaken(db, QStringLiteral("123456783")));
    // The lookup neither strips a country prefix nor trims, so a number written differently from
    // the stored one counts as free.
    EXPECT_FALSE(CompanyStore::taxIdTaken(db, QStringLiteral("EL123456783")));
    EXPECT_FALSE(CompanyStore::taxIdTaken(db, QStringLiteral("123456783 ")));
}

TEST_F(CompanyStoreTest, TheGuardsAreAskedInOrderAndTheFirstHitWins)
{
    const qint64 id = addCompany(QStringLiteral("Aegean"));
    linkEverywhere(id);
    // The sequence must match the order in which deleteGuard asks, since the company is linked in
    // all four tables at the start.
    const std::pair<const char*, CompanyDeleteGuard> order[] = {
        {"personal_vehicles", CompanyDeleteGuard::Vehicles},
        {"owner_company_finances", CompanyDeleteGuard::FinancialEntries},
        {"owner_company_boats", CompanyDeleteGuard::Boats},
        {"company_expense_assignments", CompanyDeleteGuard::Expenses},
    };
    for (const auto& [table, guard] : order) {
        EXPECT_EQ(CompanyStore::deleteGuard(db, id), guard) << table;
        // Emptying the table just reported uncovers the next guard. After Vehicles is cleared, for
        // example, the entries, boats and expenses still refer to the company, and
        // FinancialEntries must be the answer.
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    EXPECT_EQ(CompanyStore::deleteGuard(db, id), std::nullopt);
    EXPECT_EQ(CompanyStore::deleteGuard(db, id + 1), std::nullopt);
}

TEST_F(CompanyStoreTest, AGuardWhoseTableOrColumnIsMissingPasses)
{
    const qint64 id = addCompany(QStringLiteral("Aegean"));
    // None of the four linking tables exists yet, so this covers the missing table; the block
    // below covers a table that lacks the company column.
    EXPECT_EQ(CompanyStore::deleteGuard(db, id), std::nullopt);

    db.executeScript(QStringLiteral("CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, model TEXT)"));
    db.execute(QStringLiteral("INSERT INTO personal_vehicles (model) VALUES ('Golf')"));
    EXPECT_EQ(CompanyStore::deleteGuard(db, id), std::nullopt);

    CompanyStore::remove(db, id);
    EXPECT_TRUE(CompanyStore::list(db).empty());
}

TEST_F(CompanyStoreTest, AnyOtherDatabaseErrorOfAGuardStopsWithItsText)
{
    const qint64 id = addCompany(QStringLiteral("Aegean"));
    db.executeScript(
        QStringLiteral("CREATE TABLE company_expense_assignments (id INTEGER PRIMARY KEY, company_id INTEGER)"));
    db.execute(QStringLiteral("INSERT INTO company_expense_assignments (company_id) VALUES (?)"), {id});
    // SQLite keeps only the pointer to this name, so it must live until the authorizer is removed.
    QByteArray denied("company_expense_assignments");
    sqlite3_set_authorizer(db.handle(), &companyDenyTable, &denied);
    // The three tables asked earlier do not exist and pass, so the check reaches the refused one.
    // A refusal must not be taken for a missing table, or a company still in use would look free
    // to delete.
    const QString error = guardError(id);
    sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("company_expense_assignments.company_id is prohibited")))
        << error.toStdString();
}

TEST(CompanyRules, TheMissingListFollowsTheDialogOrderAndShrinksAsFieldsAreFilled)
{
    CompanyTexts company{{"phone", "210 1234567"}, {"website", "aegean.gr"}};
    // Email is empty too but is not listed, so not every blank field counts as missing.
    EXPECT_EQ(companyMissingLabels(company, QStringLiteral("en")),
              (QStringList{"Company name", "Legal form (PC, NEPA, etc.)", "Tax ID", "Tax office", "Address", "Country",
                           "Postal code", "City"}));
    company.insert(QStringLiteral("name"), QStringLiteral("Aegean"));
    // Blanks alone do not fill a field: of the eight labels above, name and city go, while the
    // country stays, leaving six.
    company.insert(QStringLiteral("country"), QStringLiteral("   "));
    company.insert(QStringLiteral("city"), QStringLiteral("Πειραιάς"));
    EXPECT_EQ(
        companyMissingLabels(company, QStringLiteral("el")),
        (QStringList{"Νομική μορφή (ΙΚΕ, ΝΕΠΑ κ.λπ.)", "ΑΦΜ", "ΔΟΥ", "Διεύθυνση", "Χώρα", "Ταχυδρομικός κώδικας"}));
}

TEST(CompanyRules, BillingDetailsOfANameOnlyCompanyHaveFourLines)
{
    // The name is trimmed, the blank tax ID gets no line, and the website gets none although it is
    // filled.
    const Company company = Company::fromRow(
        Row{{"id", 1}, {"name", " Aegean IKE "}, {"tax_id", "   "}, {"website", "aegean.gr"}});
    EXPECT_EQ(companyBillingText(company, QStringLiteral("en")),
              QStringLiteral("BILLING DETAILS\n────────────────\n\nCompany name: Aegean IKE"));
    EXPECT_EQ(companyBillingSubject(company, QStringLiteral("el")),
              QStringLiteral("Στοιχεία τιμολόγησης - Aegean IKE"));

    const Company full = Company::fromRow(Row{
        {"name", "Aegean"}, {"legal_form", "ΙΚΕ"}, {"tax_id", "123456783"}, {"city", "Πειραιάς"}, {"phone", "210"}});
    // mid(3) skips the heading, the rule and the empty line. The tax ID comes before the legal
    // form here, the reverse of the missing list.
    EXPECT_EQ(
        companyBillingText(full, QStringLiteral("en")).split(QLatin1Char('\n')).mid(3),
        (QStringList{"Company name: Aegean", "Tax ID: 123456783", "Legal form: ΙΚΕ", "City: Πειραιάς", "Phone: 210"}));
}

TEST(CompanyRules, TheIconFollowsTheLegalForm)
{
    // Forms come in Greek and English and in mixed case; an empty form gets the same building as
    // ΙΚΕ.
    const std::pair<const char*, CompanyIconKind> cases[] = {
        {"ΝΕΠΑ", CompanyIconKind::Boat},
        {"ΝΕ", CompanyIconKind::Boat},
        {"Shipping Co", CompanyIconKind::Boat},
        {"ΟΕ", CompanyIconKind::Group},
        {"ΕΕ", CompanyIconKind::Group},
        {"ΚοινΣΕπ", CompanyIconKind::Group},
        {"Συνεταιρισμός", CompanyIconKind::Group},
        {"Ατομική Επιχείρηση", CompanyIconKind::Briefcase},
        {"sole trader", CompanyIconKind::Briefcase},
        {"ΙΚΕ", CompanyIconKind::Building},
        {"", CompanyIconKind::Building},
    };
    for (const auto& [form, kind] : cases)
        EXPECT_EQ(companyIconKind(QString::fromUtf8(form)), kind) << form;
}

// What the companies' screens see of a stored row, and where the edit dialog starts from it.
TEST(CompanyRules, AStoredRowReadsAsItsCompanyAndTheDialogStartsFromIt)
{
    struct Case {
        const char* name;
        Row row;
        qint64 id;
        QString companyName;
        QString taxId;
        QString city;
    };
    // The id converts as well: the text "6" reads as 6, and a row without an id gives 0.
    const Case cases[] = {
        {"plain", Row{{"id", 4}, {"name", "Aegean IKE"}, {"tax_id", "123456783"}, {"city", "Πειραιάς"}}, 4,
         "Aegean IKE", "123456783", "Πειραιάς"},
        {"NULL texts read empty", Row{{"id", 5}, {"name", SqlValue()}, {"tax_id", SqlValue()}}, 5, "", "", ""},
        {"numbers held as numbers read as text", Row{{"id", "6"}, {"tax_id", qint64(123456783)}}, 6, "", "123456783",
         ""},
        {"blanks are kept for the rules to trim", Row{{"name", " Aegean "}}, 0, " Aegean ", "", ""},
        {"missing columns", Row{}, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        const Company company = Company::fromRow(c.row);
        EXPECT_EQ(company.id, c.id) << c.name;
        EXPECT_EQ(company.name, c.companyName) << c.name;
        EXPECT_EQ(company.taxId, c.taxId) << c.name;
        EXPECT_EQ(company.city, c.city) << c.name;
    }

    const Company stored = Company::fromRow(
        Row{{"id", 4}, {"name", "Aegean"}, {"phone", "210"}, {"email", SqlValue()}});
    const CompanyTexts texts = companyStartingTexts(stored,
                                                    CompanyTexts{{QStringLiteral("phone"), QStringLiteral("211")}});
    // One text for each field, including those the stored row does not name, so the dialog finds a
    // key for every one.
    EXPECT_EQ(texts.size(), 13);
    EXPECT_EQ(texts.value(QStringLiteral("name")), QStringLiteral("Aegean"));
    EXPECT_EQ(texts.value(QStringLiteral("phone")), QStringLiteral("211")); // the prefill wins
    // value() also answers an empty text for an absent key, so only contains() shows that a NULL
    // column still gets its entry.
    EXPECT_TRUE(texts.contains(QStringLiteral("email")));
    EXPECT_TRUE(texts.value(QStringLiteral("email")).isEmpty());
    EXPECT_EQ(companyStartingTexts(Company(), {}), Company().texts());
}
