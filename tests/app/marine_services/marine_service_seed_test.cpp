/*
 * Checks how loading the marine services fills the table from three JSON catalogues. The fixture
 * runs the load against a test database and then reads the table with plain SQL, so the results do
 * not depend on the code that shows them. The recurring numbers come from the catalogues: the 51
 * ports include the 8 marinas of the first one, and 24 contacts follow, which makes 51 + 24 = 75
 * rows. The tests cover a first and a repeated load, rows that are already there, a failure
 * halfway, the assets themselves and malformed JSON.
 */
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/marine_services/greek_ports_catalog.h"
#include "app/marine_services/marine_service_catalogue_asset.h"
#include "app/marine_services/marine_service_directory.h"
#include "app/marine_services/marine_service_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <QFile>
#include <QSet>
#include <QUuid>

using namespace pelorin;

namespace {

class MarineServiceSeedTest : public test::RecordTest {
protected:
    // The asset root must be set before the first load, because the catalogues are read from
    // there.
    void SetUp() override
    {
        RecordTest::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        // Counts the change signals, so a test can tell how many catalogues wrote and that a
        // repeated load wrote none.
        QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged,
                         [this](const RecordsChanged&) { ++notices; });
    }
    // The bundle is shared by the whole process, so its root is put back before the next test.
    void TearDown() override
    {
        AssetBundle::resetForTesting();
        RecordTest::TearDown();
    }

public:
    // These helpers are public because the lambdas in the case table call them through a
    // MarineServiceSeedTest reference, which protected access from the derived test class would
    // not allow.
    Rows load() { return test::taskResult(MarineServiceRecords::load(service())); }
    Rows everyRow() { return database().query("SELECT * FROM marine_services ORDER BY id"); }
    // The condition is pasted into the SQL as text; the default "1" is true for every row and so
    // counts the whole table.
    qint64 count(const QString& where = QStringLiteral("1"))
    {
        return database().scalar("SELECT COUNT(*) FROM marine_services WHERE " + where).toInt();
    }
    // Gives an empty row when the name is unknown, and just the first match when several rows
    // share it.
    Row named(const QString& name)
    {
        const Rows rows = database().query("SELECT * FROM marine_services WHERE name = ?", {name});
        return rows.empty() ? Row() : rows.front();
    }
    // The count is part of the check: readMarineServiceCatalogue throws when the file holds
    // another number of rows.
    static Rows asset(const char* name, int rows)
    {
        return readMarineServiceCatalogue(
            AssetBundle::instance().load(QStringLiteral("directory/%1.json").arg(QLatin1String(name))), rows);
    }

    int notices = 0;
};

// Returns an empty text when nothing was thrown, so a contains() check on the result also fails if
// the expected error did not come.
QString seedErrorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return {};
}

} // namespace

TEST_F(MarineServiceSeedTest, AnEmptyTableGetsSeventyFiveRowsAndASecondLoadChangesNothing)
{
    const Rows shown = load();
    ASSERT_EQ(shown.size(), 75u);
    EXPECT_EQ(count("source_type = 'official' AND is_active = 1"), 75);
    EXPECT_EQ(count("is_verified = 1"), 32) << "the 8 marinas and the 24 contacts";
    // The ports that only the second catalogue has: 51 - 8 = 43. Together with the 32 verified
    // rows they make up the 75.
    EXPECT_EQ(count("is_verified = 0 AND notes LIKE 'Κατάλογος αναφοράς%'"), 43);
    EXPECT_EQ(count("description = ''"), 0) << "the second catalogue fills the first one's descriptions";
    EXPECT_EQ(named(QStringLiteral("Λιμάνι Παροικιάς / Parikia Port")).value("description").toText(),
              QStringLiteral("Ελλάδα / Greece · Λιμάνι / Port · UN/LOCODE: GRPAS"));
    // Both lie in Piraeus, yet they are two entries.
    const Row piraeus = named(QStringLiteral("Πειραιάς / Piraeus"));
    const Row zea = named(QStringLiteral("Μαρίνα Ζέας / Zea Marina"));
    EXPECT_NE(piraeus.value("uuid"), zea.value("uuid"));
    EXPECT_EQ(piraeus.value("address").toText(), QStringLiteral("Πειραιάς, Ελλάδα / Greece"));

    // Counts once more through the function itself, so the SQL count above and the rule for the
    // badge must agree on the loaded rows.
    int verified = 0;
    for (const Row& row : shown)
        verified += isVerifiedMarineService(row) ? 1 : 0;
    EXPECT_EQ(verified, 32);
    EXPECT_EQ(notices, 3) << "one notice for each catalogue that wrote";
    EXPECT_EQ(backupsAfterDebounce(), 0) << "seeding asks for no backup";

    const Rows before = everyRow();
    // The clock moves on so that a row written again would get a different updated_at and show up
    // in the comparison.
    time().advance(std::chrono::hours(30));
    notices = 0;
    EXPECT_EQ(load().size(), 75u);
    EXPECT_EQ(everyRow(), before) << "not one value, updated_at included";
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(MarineServiceSeedTest, APresentRowIsNeverInsertedAgainReactivatedOrRewritten)
{
    struct PresentCase {
        const char* name;
        std::function<void(Database&)> arrange;
        std::function<void(MarineServiceSeedTest&)> check;
    };
    // Each case changes the table in arrange and, after a load, states in check what must have
    // survived.
    const PresentCase cases[] = {
        {"a personal Zouros Group in towage keeps the catalogue's row out",
         [](Database& db) {
             // The uuid differs from the catalogue's, so it cannot be what keeps the official row
             // out; name and category are what the two share. The total therefore stays 75, not
             // 76.
             db.insert("marine_services", Row{{"uuid", "mine-1"}, {"name", "Zouros Group"}, {"category", "towage"}, {"phone", "+30 699 000"},
                                              {"source_type", "personal"}, {"created_at", "2026-01-01T00:00:00.000Z"},
                                              {"updated_at", "2026-01-01T00:00:00.000Z"}});
         },
         [](MarineServiceSeedTest& t) {
             EXPECT_EQ(t.count("name = 'Zouros Group'"), 1);
             EXPECT_EQ(t.named("Zouros Group").value("source_type").toText(), "personal");
             EXPECT_EQ(t.named("Zouros Group").value("phone").toText(), "+30 699 000");
             EXPECT_EQ(t.count(), 75);
         }},
        {"an inactive official row stays inactive and an edited one keeps its values",
         [](Database& db) {
             db.execute("UPDATE marine_services SET is_active = 0 WHERE name = 'Vernicos Tugs & Salvage'");
             db.execute("UPDATE marine_services SET phone = '+30 1' WHERE name = 'EDT Offshore'");
         },
         [](MarineServiceSeedTest& t) {
             EXPECT_EQ(t.named("Vernicos Tugs & Salvage").value("is_active").toInt(), 0);
             EXPECT_EQ(t.named("EDT Offshore").value("phone").toText(), "+30 1");
             EXPECT_EQ(t.count(), 75);
         }},
        {"a cleared description of the first catalogue comes back, a filled one stays",
         [](Database& db) {
             db.execute("UPDATE marine_services SET description = '' WHERE name = 'Μαρίνα Αλίμου / Alimos Marina'");
             db.execute("UPDATE marine_services SET description = 'Own words' WHERE name = 'Μαρίνα Φλοίσβου / Flisvos Marina'");
             db.execute("UPDATE marine_services SET description = '' WHERE name = 'Πάτρα / Patras'");
         },
         [](MarineServiceSeedTest& t) {
             EXPECT_EQ(t.named("Μαρίνα Αλίμου / Alimos Marina").value("description").toText(), "Ελλάδα / Greece · Μαρίνα / Marina");
             EXPECT_EQ(t.named("Μαρίνα Φλοίσβου / Flisvos Marina").value("description").toText(), "Own words");
             // The fill goes by uuid, so a port of the second catalogue gets its own back too.
             EXPECT_EQ(t.named("Πάτρα / Patras").value("description").toText(),
                       "Ελλάδα / Greece · Επιβατικό / Passenger; Εμπορικό / Commercial");
         }},
    };
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts from an empty table.
        database().execute("DELETE FROM marine_services");
        // The personal row has to be there before the first load, since the test is about the
        // catalogue meeting it. The other cases change rows that only exist once a load has put
        // them in.
        const bool personal = QByteArray(c.name).startsWith("a personal");
        if (personal)
            c.arrange(database());
        load();
        if (!personal)
            c.arrange(database());
        // For the personal case this is a repeat, which must not add the official row later
        // either; for the others it is the load under test.
        load();
        c.check(*this);
    }
}

TEST_F(MarineServiceSeedTest, AFailingStatementRollsBackOnlyItsOwnCatalogue)
{
    struct FailureCase {
        const char* refusedWhen;
        qint64 rowsLeft;
        qint64 descriptionsLeft;
    };
    // A row of the contacts: the two port catalogues stay whole. A row of the second
    // catalogue: its description fill goes too, and the contacts never run.
    for (const FailureCase c :
         {FailureCase{"NEW.category = 'sar'", 51, 51}, FailureCase{"NEW.name = 'Χίος / Chios'", 8, 0}}) {
        SCOPED_TRACE(c.refusedWhen);
        database().execute("DELETE FROM marine_services");
        // RAISE(ABORT) undoes only the refused statement and leaves the transaction open, so
        // earlier rows of the same catalogue disappear only if the seeding itself rolls back.
        database().executeScript(
            QStringLiteral("DROP TRIGGER IF EXISTS refuse_seed; CREATE TRIGGER refuse_seed BEFORE INSERT ON "
                           "marine_services WHEN %1 BEGIN SELECT RAISE(ABORT, 'seed refused'); END;")
                .arg(QString::fromUtf8(c.refusedWhen)));
        notices = 0;
        EXPECT_TRUE(seedErrorOf([&] { load(); }).contains("seed refused"));
        EXPECT_EQ(count(), c.rowsLeft);
        EXPECT_EQ(count("description <> ''"), c.descriptionsLeft);
        // Both port catalogues use the category marina, so a row of another category would be a
        // contact that slipped through.
        EXPECT_EQ(count("category <> 'marina'"), 0);
        // Must go before the next load, which would otherwise be refused again.
        database().executeScript("DROP TRIGGER refuse_seed;");
        EXPECT_EQ(load().size(), 75u) << "the next load completes the table";
    }
}

TEST_F(MarineServiceSeedTest, TheCatalogueAssetsHoldTheirFixedRows)
{
    const Rows ports = asset("greek_ports_catalog", 8);
    const Rows greeceCyprus = asset("greece_cyprus_ports", 51);
    const Rows contacts = asset("marine_assistance_contacts", 24);
    QSet<QString> uuids;
    // The first catalogue is left out because its uuids repeat those of the second; the other two
    // together must give 75 different ones.
    for (const Rows* catalogue : {&greeceCyprus, &contacts}) {
        for (const Row& row : *catalogue) {
            const QUuid uuid(row.value("uuid").toText());
            // Version 5 uuids are derived from a name, so they can be the same each time the
            // catalogue is made. A text that is no uuid has no such version and fails here as
            // well.
            EXPECT_EQ(uuid.version(), QUuid::Sha1) << row.value("name").toText().toStdString();
            uuids.insert(uuid.toString());
        }
    }
    EXPECT_EQ(uuids.size(), 75) << "every row its own uuid";
    // The 8 marinas stand at the start of the larger catalogue in the same order, so rows are
    // compared by index, over the columns the small catalogue has.
    for (size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(ports[i].value("name").toText().toStdString());
        for (const QString& column : ports[i].columns())
            EXPECT_EQ(greeceCyprus[i].value(column), ports[i].value(column)) << column.toStdString();
        EXPECT_FALSE(ports[i].value("email").toText().isEmpty());
        EXPECT_TRUE(ports[i].value("notes").toText().startsWith(
            "Στοιχεία επικοινωνίας / Contact details: 2026-10-23. Πηγή / Source: https://"));
    }
    // There is no description among these columns, which is why the second catalogue has to fill
    // it.
    EXPECT_EQ(
        ports[0].columns(),
        (QStringList{"uuid", "name", "category", "region", "city", "address", "phone", "email", "website", "notes"}));
    for (size_t i = 0; i < contacts.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The contacts are checked by position, so reordering or inserting entries in the asset
        // means changing these indexes and the i < 2 below.
        const bool withoutEmail = i == 0 || i == 3 || i == 4 || i == 13;
        EXPECT_EQ(contacts[i].value("email").toText().isEmpty(), withoutEmail);
        EXPECT_TRUE(contacts[i].value("website").toText().startsWith("https://"));
        EXPECT_TRUE(contacts[i].value("description").toText().endsWith(" · Έλεγχος / Checked: 2026-10-23"));
        EXPECT_EQ(contacts[i].value("notes").toText().count(" ; "), i < 2 ? 1 : 0);
    }
}

TEST(MarineServiceCatalogueAsset, AMalformedCatalogueIsRefused)
{
    struct BadCase {
        const char* json;
        int count;
    };
    // In order: an object instead of a list, one entry where two are expected, no uuid, an empty
    // name, a name that is a number, and an entry that is no object.
    for (const BadCase c :
         {BadCase{R"({"uuid":"a"})", 1}, BadCase{R"([{"uuid":"a","name":"n","category":"c"}])", 2},
          BadCase{R"([{"name":"n","category":"c"}])", 1}, BadCase{R"([{"uuid":"a","name":"","category":"c"}])", 1},
          BadCase{R"([{"uuid":"a","name":7,"category":"c"}])", 1}, BadCase{R"([3])", 1}}) {
        SCOPED_TRACE(c.json);
        EXPECT_THROW(readMarineServiceCatalogue(QByteArray(c.json), c.count), FormatError);
    }
    // The number must arrive as an integer and not as text, because isVerifiedMarineService
    // accepts only an integer one.
    EXPECT_EQ(readMarineServiceCatalogue(R"([{"uuid":"a","name":"n","category":"c","is_verified":1}])", 1)
                  .front()
                  .value("is_verified"),
              SqlValue(1));
}
