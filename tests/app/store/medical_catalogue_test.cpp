/*
 * Writes the built-in medical catalogue into in-memory copies of the account tables and checks
 * what lands there: order, codes, counts, optional columns and exact characters. The helpers read
 * the table back in id order, which is the order of writing, or pick rows by code or condition.
 * The later tests write the catalogue a second time over changed rows, to show that it is replaced
 * as a whole, that kit items and other categories stay, and that a write that fails leaves the
 * earlier rows.
 */
#include "app/core/errors.h"
#include "app/store/medical_catalogue.h"
#include "app/store/database.h"
#include "app/store/schema_boat_tables.h"
#include "tests/support/qt_printers.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

Database kitDatabase()
{
    // The kit tables exactly as the account schema creates them.
    Database db = Database::openInMemory();
    SchemaBoatTables::createMedicalItemsTable(db);
    SchemaBoatTables::createMedicalCatalogTable(db);
    return db;
}

Rows catalogue(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM medical_catalog ORDER BY id"));
}

Row byCode(Database& db, const QString& code)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM medical_catalog WHERE code = ?"), {code});
    // An unknown or repeated code gives an empty row rather than one of several matches.
    return rows.size() == 1 ? rows.front() : Row();
}

Rows withoutIds(Rows rows)
{
    // Works on its own copy. The ids go because a rewrite gives the same items new ones.
    for (Row& row : rows)
        row.remove(QStringLiteral("id"));
    return rows;
}

QStringList codesWhere(Database& db, const QString& condition)
{
    QStringList codes;
    for (const Row& row : db.query(QStringLiteral("SELECT code FROM medical_catalog WHERE ") + condition
                                   + QStringLiteral(" ORDER BY id")))
        codes << row["code"].toText();
    return codes;
}

} // namespace

TEST(MedicalCatalogue, WritesEachCategoryInCodeOrderWithUniqueCodes)
{
    Database db = kitDatabase();
    writeMedicalCatalogue(db);
    const Rows rows = catalogue(db);
    ASSERT_EQ(rows.size(), 127u);

    const QStringList categories = {"medicines", "medical_supplies", "antidotes"};
    // Each letter stands at the index of its category in the list above: section 1 is
    // medical_supplies and its codes begin with Y.
    const QString prefixes = QStringLiteral("MYA");
    QMap<QString, int> counts;
    QSet<QString> codes;
    int section = 0;
    int lastNumber = 0;
    for (const Row& row : rows) {
        const QString category = row["category"].toText();
        const QString code = row["code"].toText();
        // A change of category must go to the next one in the list, so a category cannot come back
        // later. The bound is checked before the index moves, and the number starts again because
        // Y1 follows M59.
        if (category != categories[section]) {
            ASSERT_LT(section + 1, categories.size()) << code.toStdString();
            ASSERT_EQ(category, categories[++section]) << "categories come in write order: " << code.toStdString();
            lastNumber = 0;
        }
        const auto match = QRegularExpression(QStringLiteral("^([MYA])([1-9][0-9]*)$")).match(code);
        ASSERT_TRUE(match.hasMatch()) << code.toStdString();
        EXPECT_EQ(match.captured(1), QString(prefixes[section])) << code.toStdString();
        // Compared as numbers, since as text M10 would sort before M2.
        EXPECT_GT(match.captured(2).toInt(), lastNumber) << code.toStdString();
        lastNumber = match.captured(2).toInt();
        EXPECT_FALSE(codes.contains(code)) << code.toStdString();
        codes << code;
        ++counts[category];
    }
    EXPECT_EQ(counts["medicines"], 45);
    EXPECT_EQ(counts["medical_supplies"], 50);
    EXPECT_EQ(counts["antidotes"], 32);
    EXPECT_EQ(rows.front()["code"].toText(), QStringLiteral("M1"));
    // Medicines fill rows 0 to 44, supplies 45 to 94 and antidotes 95 to 126, from the counts 45,
    // 50 and 32. The last code of a group is higher than its count because some numbers are
    // skipped.
    EXPECT_EQ(rows[44]["code"].toText(), QStringLiteral("M59"));
    EXPECT_EQ(rows[45]["code"].toText(), QStringLiteral("Y1"));
    EXPECT_EQ(rows[94]["code"].toText(), QStringLiteral("Y65"));
    EXPECT_EQ(rows[95]["code"].toText(), QStringLiteral("A2"));
    EXPECT_EQ(rows.back()["code"].toText(), QStringLiteral("A40"));
    for (const char* gap : {"M5", "M8", "Y9", "Y18", "A1", "A8", "A36", "A37"})
        EXPECT_FALSE(codes.contains(QString::fromLatin1(gap))) << gap;
}

TEST(MedicalCatalogue, QuantitiesAndOptionalColumnsAreFilledWhereTheCatalogueGivesThem)
{
    Database db = kitDatabase();
    writeMedicalCatalogue(db);

    for (const Row& row : catalogue(db))
        EXPECT_TRUE(row["required_quantity"].isInteger()) << row["code"].toText().toStdString();
    // These three hold 0, not NULL: the loop above asks for an integer in each row.
    EXPECT_EQ(codesWhere(db, "required_quantity = 0"), (QStringList{"A5", "A19", "A24"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog WHERE required_quantity_2_24h IS NOT NULL").toInt(), 25);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog WHERE required_quantity_under_2h IS NOT NULL").toInt(),
              23);
    // '-' is stored as text and is different from NULL, so these 14 are among the 23 counted
    // above; the other 9 hold another value.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM medical_catalog WHERE required_quantity_under_2h = '-'").toInt(), 14);
    EXPECT_TRUE(codesWhere(db,
                           "category <> 'antidotes' AND (required_quantity_2_24h IS NOT NULL"
                           " OR required_quantity_under_2h IS NOT NULL)")
                    .isEmpty());
    // Both, only the longer-range one, or neither.
    EXPECT_EQ(byCode(db, "A3")["required_quantity_under_2h"].toText(), QStringLiteral("-"));
    EXPECT_TRUE(byCode(db, "A6")["required_quantity_under_2h"].isNull());
    EXPECT_EQ(byCode(db, "A6")["required_quantity_2_24h"].toText(), QStringLiteral("5"));
    EXPECT_TRUE(byCode(db, "A25")["required_quantity_2_24h"].isNull());

    EXPECT_EQ(codesWhere(db, "active_ingredient IS NOT NULL"), (QStringList{"M1", "M22"}));
    EXPECT_EQ(byCode(db, "M1")["active_ingredient"].toText(), QStringLiteral("Αδρεναλίνη"));
    EXPECT_EQ(byCode(db, "M22")["active_ingredient"].toText(), QStringLiteral("Naloxone"));
    EXPECT_EQ(codesWhere(db, "form IS NOT NULL"), QStringList{"M1"});
}

TEST(MedicalCatalogue, KeepsGreekLookAlikeLettersAndTheMendedSalineStrength)
{
    Database db = kitDatabase();
    writeMedicalCatalogue(db);

    struct Case {
        const char* code;
        const char* column;
        QString expected; // a part of the value, spelled by code point
        QString latinLookAlike;
    };
    const QString chi = QStringLiteral("\u03A7");
    // Each row gives a part that must be present and one that must not be. Chi is a different
    // character from Latin X though they look alike. For M42 the second part is another strength,
    // and 'NaCl 0.9%' does not contain 'NaCl 9%'.
    const Case cases[] = {
        {"Y17", "name_el", "10" + chi + "10", "10X10"},
        {"A5", "required_quantity_2_24h", "5" + chi + "200 ", "5X200"},
        {"A24", "required_quantity_2_24h", "5" + chi + "200", "5X200"},
        {"A24", "required_quantity_under_2h", "1" + chi + "200", "1X200"},
        {"Y46", "name_el", QStringLiteral(" \u039D\u03BF 21 G"), " No 21 G"},
        {"Y27", "name_el", QStringLiteral("5,5\u0384\u0384"), "5,5''"},
        {"M42", "name_el", "NaCl 0.9% ", "NaCl 9%"},
        {"M42", "name_en", "Saline NaCl 0.9% - ", "NaCl 9%"},
    };
    for (const Case& c : cases) {
        const QString value = byCode(db, c.code)[c.column].toText();
        EXPECT_TRUE(value.contains(c.expected)) << c.code << " " << c.column << ": " << value.toStdString();
        EXPECT_FALSE(value.contains(c.latinLookAlike)) << c.code << " " << c.column;
    }
    EXPECT_TRUE(byCode(db, "Y27")["name_el"].toText().endsWith(QStringLiteral("\u0384\u0384")));
    EXPECT_TRUE(byCode(db, "A24")["required_quantity_2_24h"].toText() == "5" + chi + "200");
    // Each % in LIKE is a wildcard, so this looks for 'NaCl 9' with anything after it, in all
    // rows.
    EXPECT_TRUE(codesWhere(db, "name_el LIKE '%NaCl 9%%' OR name_en LIKE '%NaCl 9%%'").isEmpty());
}

TEST(MedicalCatalogue, RewriteGivesTheSameRowsAndLeavesKitItemsAndOtherCategoriesAlone)
{
    Database db = kitDatabase();
    writeMedicalCatalogue(db);
    const Rows first = catalogue(db);
    const qint64 lastFirstId = first.back()["id"].toInt();

    // Kit items refer to the catalogue by code, so the join below still finds M22 after the
    // catalogue rows get new ids.
    db.execute("INSERT INTO medical_items (boat_id, catalog_code, name, category, quantity, location,"
               " created_at, updated_at) VALUES (3, 'M22', 'Naloxone', 'medicines', 4, 'galley', 't0', 't0')");
    db.execute("INSERT INTO medical_catalog (category, code, name_el, name_en) VALUES ('custom', 'Z1', 'x', 'x')");
    // M99 is in a category the catalogue writes, so it must go, and the quantity 99 set on M2 must
    // be undone. Z1 is in a category of its own and must stay.
    db.execute(
        "INSERT INTO medical_catalog (category, code, name_el, name_en) VALUES ('medicines', 'M99', 'old', 'old')");
    db.execute("UPDATE medical_catalog SET required_quantity = 99 WHERE code = 'M2'");
    const Rows kitBefore = db.query("SELECT * FROM medical_items");

    writeMedicalCatalogue(db);

    const Rows second = db.query("SELECT * FROM medical_catalog WHERE category <> 'custom' ORDER BY id");
    EXPECT_EQ(withoutIds(second), withoutIds(first));
    // Higher ids show that the rows were deleted and inserted again, not updated in place.
    EXPECT_GT(second.front()["id"].toInt(), lastFirstId);
    EXPECT_EQ(codesWhere(db, "category = 'custom'"), QStringList{"Z1"});
    EXPECT_EQ(db.query("SELECT * FROM medical_items"), kitBefore);
    const Rows joined = db.query(
        "SELECT c.name_en FROM medical_items i JOIN medical_catalog c ON c.code = i.catalog_code");
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined.front()["name_en"].toText(), QStringLiteral("Naloxone"));
}

TEST(MedicalCatalogue, FailurePartWayKeepsThePreviousCatalogueWhole)
{
    Database db = kitDatabase();
    writeMedicalCatalogue(db);
    // The catalogue gives A40 a quantity of 1, so the 7 tells the old rows from newly written
    // ones.
    db.execute("UPDATE medical_catalog SET required_quantity = 7 WHERE code = 'A40'");
    const Rows before = catalogue(db);

    // Y27 comes after all the medicines and several supplies, so the write stops with rows already
    // replaced. These must be rolled back together with the deletion, and no transaction may be
    // left open.
    db.executeScript("CREATE TRIGGER refuse_y27 BEFORE INSERT ON medical_catalog WHEN NEW.code = 'Y27'"
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_THROW(writeMedicalCatalogue(db), DatabaseError);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(catalogue(db), before);

    db.executeScript("DROP TRIGGER refuse_y27;");
    writeMedicalCatalogue(db);
    EXPECT_EQ(catalogue(db).size(), 127u);
    EXPECT_EQ(byCode(db, "A40")["required_quantity"].toInt(), 1);
}
