/*
 * Checks what a user is told about a backup before it is restored: whether its structure is
 * accepted, which count lines are shown, which typed word confirms a deletion and how times are
 * written. The tests build JSON documents in memory, serialize them and pass the text to
 * RestorePreview::read, whose Figures then feed checkStructure and lines. The same figures are
 * also taken from a whole parse, and the two ways must agree, down to the error text of unreadable
 * input. BackupInspection gets the document's text directly and has its own, narrower range of
 * versions.
 */
#include "app/backup/backup_inspection.h"
#include "app/backup/backup_screen_rules.h"
#include "app/backup/restore_preview.h"
#include "app/core/errors.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/support/fault_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The entries are empty objects, enough for tests that look at the length of a list and not at its
// contents.
JsonValue listOf(int count)
{
    JsonValue list = JsonValue::array();
    for (int i = 0; i < count; ++i)
        list.append(JsonValue::object());
    return list;
}

// A document of that version holding every list its version requires, each with one entry.
JsonValue documentOfVersion(int version)
{
    JsonValue document = JsonValue::object();
    document.insert(QStringLiteral("schemaVersion"), version);
    document.insert(QStringLiteral("exportedAt"), QStringLiteral("2026-12-01T10:00:00.000Z"));
    // The same lists go in whatever the version is, so a test that needs one absent has to remove
    // it itself.
    for (const char* key : {"boats",
                            "documentRecords",
                            "medicalItems",
                            "serviceRecords",
                            "serviceHistory",
                            "engineHours",
                            "maintenanceTasks",
                            "maintenanceLog",
                            "boatConfigs",
                            "fuelRecords",
                            "hydraulicEquipment",
                            "serviceChecklists",
                            "companyExpenseCategories",
                            "companyPaymentAudit",
                            "companyExpenses",
                            "companyExpensePayments",
                            "boatCharters",
                            "boatFinanceExpenses",
                            "inventoryItems",
                            "inventoryMovements",
                            "marineServices",
                            "ownerCompanies",
                            "personalVehicles",
                            "personalVehicleServices",
                            "personalVehicleObligations"})
        document.insert(QLatin1String(key), listOf(1));
    // These lists sit one level deeper, inside the additionalMenuTables object, and are keyed by
    // table name with underscores instead of the camel case used above.
    JsonValue tables = JsonValue::object();
    for (const char* table :
         {"personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
          "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"})
        tables.insert(QLatin1String(table), listOf(1));
    document.insert(QStringLiteral("additionalMenuTables"), tables);
    return document;
}

// What the preview reads of the document's text.
RestorePreview::Figures previewOf(const JsonValue& document)
{
    // The FormatError handed in is the one read throws when the text is valid JSON but not an
    // object.
    return RestorePreview::read(document.serialize(), FormatError(QStringLiteral("not an object")));
}

// Gives the text of the AppError that checkStructure throws, or an empty string when the document
// is accepted, so that one comparison covers both outcomes. An exception of another type passes
// through and fails the test.
QString structureError(const JsonValue& document)
{
    try {
        RestorePreview::checkStructure(previewOf(document));
    } catch (const AppError& error) {
        return error.text();
    }
    return {};
}

} // namespace

TEST(RestorePreview, StructureTestsRunInTheirOrder)
{
    struct Case {
        const char* name;
        int version;
        std::function<void(JsonValue&)> change;
        QString error;
    };
    // Builds a change that removes one top-level key. The inner lambda copies just the pointer,
    // which is enough because the keys passed are string literals and outlive it.
    const auto without = [](const char* key) { return [key](JsonValue& d) { d.remove(QLatin1String(key)); }; };
    // Versions 4 to 13 are the accepted range, so 3 and 14 sit just outside it, and the version
    // has to be a number: the text "13" is refused like an unknown one. In the other cases the
    // version decides whether a missing list matters: vehicles may be absent in v11 but not in
    // v12, the menu tables in v12 but not in v13.
    const std::vector<Case> cases{
        {"version 3", 3, [](JsonValue&) {}, QStringLiteral("Unsupported backup schema.")},
        {"version 14", 14, [](JsonValue&) {}, QStringLiteral("Unsupported backup schema.")},
        {"version as text", 13, [](JsonValue& d) { d.insert(QStringLiteral("schemaVersion"), QStringLiteral("13")); },
         QStringLiteral("Unsupported backup schema.")},
        {"v4 complete without later tables", 4, [](JsonValue&) {}, QString()},
        {"boats not a list", 13, [](JsonValue& d) { d.insert(QStringLiteral("boats"), JsonValue::object()); },
         QStringLiteral("Invalid backup table: boats")},
        {"first missing table named", 9,
         [](JsonValue& d) {
        // Two lists go at once, and the error must name fuelRecords, which shows that the check
        // stops at the first gap in its order.
        d.remove(QStringLiteral("fuelRecords"));
        d.remove(QStringLiteral("serviceChecklists"));
         },
         QStringLiteral("Invalid backup table: fuelRecords")},
        {"v5 without categories", 5, without("companyExpenseCategories"),
         QStringLiteral("Missing company expense categories in v5 backup.")},
        {"v7 lacking audit and expenses", 7,
         [](JsonValue& d) {
        // Both the audit and the expenses are gone. The audit message is expected, so that test
        // has to come before the one for the financial tables.
        d.remove(QStringLiteral("companyPaymentAudit"));
        d.remove(QStringLiteral("companyExpenses"));
         },
         QStringLiteral("Missing payment audit in v7 backup.")},
        {"v6 without payments", 6, without("companyExpensePayments"),
         QStringLiteral("Missing company financial tables in v6 backup.")},
        {"v8 without charters", 8, without("boatCharters"), QStringLiteral("Missing boat financial tables.")},
        {"v9 without movements", 9, without("inventoryMovements"),
         QStringLiteral("Missing inventory tables in v9 backup.")},
        {"v10 without marine services", 10, without("marineServices"),
         QStringLiteral("Missing marine services in v10 backup.")},
        {"v11 needs no vehicles", 11, without("personalVehicles"), QString()},
        {"v12 without vehicles", 12, without("personalVehicles"),
         QStringLiteral("Missing company or vehicle data in v12 backup.")},
        {"v12 needs no menu tables", 12, without("additionalMenuTables"), QString()},
        {"v13 without boat_charter_apa", 13,
         [](JsonValue& d) {
        // The nested object is changed in a local value and inserted again under its key, which
        // replaces the complete one in the document.
        JsonValue tables = d.value(QStringLiteral("additionalMenuTables"));
        tables.remove(QStringLiteral("boat_charter_apa"));
        d.insert(QStringLiteral("additionalMenuTables"), tables);
         },
         QStringLiteral("Missing additional menu data in v13 backup.")},
        {"v13 complete", 13, [](JsonValue&) {}, QString()},
        };
    for (const Case& c : cases) {
        // Each case starts from a complete document of its own, so one case's change cannot reach
        // the next.
        JsonValue document = documentOfVersion(c.version);
        c.change(document);
        EXPECT_EQ(structureError(document), c.error) << c.name;
    }
}

TEST(RestorePreview, LinesFollowTheVersion)
{
    struct Case {
        int version;
        QStringList extra; // after the five lines every version shows
    };
    // The documents hold the inventory lists in all these versions, yet version 8 shows no
    // inventory line. The lines are therefore chosen by version and not by what happens to be in
    // the text.
    const std::vector<Case> cases{
        {8, {}},
        {11, {QStringLiteral("Inventory: 1"), QStringLiteral("Movements: 1")}},
        {12,
         {QStringLiteral("Companies: 1"), QStringLiteral("Vehicles: 1"), QStringLiteral("Inventory: 1"),
          QStringLiteral("Movements: 1")}},
        {13,
         {QStringLiteral("Companies: 1"), QStringLiteral("Vehicles: 1"), QStringLiteral("Personal finance entries: 1"),
          QStringLiteral("Charter passengers: 1"), QStringLiteral("Inventory: 1"), QStringLiteral("Movements: 1")}},
    };
    for (const Case& c : cases) {
        JsonValue document = documentOfVersion(c.version);
        // Attachments: only a non-empty text counts.
        JsonValue records = JsonValue::array();
        // Together with the bare object appended after the loop this makes five records: a text,
        // an empty text, a number, a null and no attachment_data at all. All five count as
        // documents but only the first as an attachment, hence "Documents: 5" and "Attachments:
        // 1".
        for (const JsonValue& data :
             {JsonValue(QStringLiteral("QUJD")), JsonValue(QString()), JsonValue(7), JsonValue()}) {
            JsonValue record = JsonValue::object();
            record.insert(QStringLiteral("attachment_data"), data);
            records.append(record);
        }
        records.append(JsonValue::object());
        document.insert(QStringLiteral("documentRecords"), records);
        // The empty string is the blank line between the date and the counts.
        const QStringList expected = QStringList{QStringLiteral("Date: 2026-12-01T10:00:00.000Z"),
                                                 QString(),
                                                 QStringLiteral("Boats: 1"),
                                                 QStringLiteral("Documents: 5"),
                                                 QStringLiteral("Attachments: 1"),
                                                 QStringLiteral("Service: 1"),
                                                 QStringLiteral("Service history: 1")}
            + c.extra;
        EXPECT_EQ(RestorePreview::lines(previewOf(document), QStringLiteral("en")), expected) << c.version;
    }
    // Without exportedAt the date line stays and shows a dash. In Greek the service history line
    // keeps its English label, while the date and passenger lines are translated.
    JsonValue undated = documentOfVersion(13);
    undated.remove(QStringLiteral("exportedAt"));
    const QStringList greek = RestorePreview::lines(previewOf(undated), QStringLiteral("el"));
    EXPECT_EQ(greek.front(), QStringLiteral("Ημερομηνία: -"));
    EXPECT_TRUE(greek.contains(QStringLiteral("Service history: 1")));
    EXPECT_TRUE(greek.contains(QStringLiteral("Επιβάτες ναύλωσης: 1")));
}

TEST(RestorePreview, FiguresReadFromTheTextEqualTheWholeDocumentsAndFaultsKeepTheParsesText)
{
    // The path is built from this source file's own location, so the fixture is found whatever the
    // working directory, as long as the source tree is there when the test runs.
    QFile rich(
        QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/backup_document_rich.json")));
    ASSERT_TRUE(rich.open(QIODevice::ReadOnly));
    // The rich document must stay first in the list: the check after the loop takes it with
    // texts.front().
    std::vector<std::pair<QString, QByteArray>> texts{{QStringLiteral("rich"), rich.readAll()}};
    for (int version : {4, 7, 11, 13})
        texts.emplace_back(QStringLiteral("v%1").arg(version), test::backupFixture(version).serialize());
    // A member named twice counts with its last value, whatever kind either value is.
    for (
        const char* text :
        {R"({"schemaVersion":13,"schemaVersion":[1],"exportedAt":"a","exportedAt":5})",
         R"({"schemaVersion":[],"schemaVersion":12,"exportedAt":7,"exportedAt":"2026-01-02"})",
         R"({"documentRecords":[{"attachment_data":"QQ=="},{"attachment_data":"QQ==","attachment_data":""}],"documentRecords":[{"attachment_data":"Qg=="},{}]})",
         R"({"documentRecords":[{"attachment_data":"QQ=="}],"documentRecords":{"attachment_data":"QQ=="}})",
         R"({"boats":[1,2],"boats":null,"additionalMenuTables":{"boat_charter_apa":[1],"boat_charter_apa":"x","owner_company_boats":[[],{}]}})",
         R"({"additionalMenuTables":{"personal_finance_entries":[1]},"additionalMenuTables":[1,2,3]})",
         R"({"additionalMenuTables":[1],"additionalMenuTables":{"personal_finance_entries":[{"a":[1,[2]]}]}})",
         R"({})"})
        texts.emplace_back(QString::fromUtf8(text), QByteArray(text));
    // Each text is read twice, once by the preview's own reader and once through a full parse, and
    // both must give equal figures. In the repeated documentRecords text, for example, the last
    // list counts: two records, one of them with an attachment, and nothing carried over from the
    // first list.
    for (const auto& [name, text] : texts) {
        const RestorePreview::Figures streamed = RestorePreview::read(text,
                                                                      FormatError(QStringLiteral("not an object")));
        const RestorePreview::Figures whole = RestorePreview::figuresOf(JsonValue::parse(text));
        EXPECT_TRUE(streamed == whole) << name.toStdString();
        EXPECT_EQ(RestorePreview::lines(streamed, QStringLiteral("el")),
                  RestorePreview::lines(whole, QStringLiteral("el")))
            << name.toStdString();
    }
    // Two readers that both found nothing would agree as well, so one figure is also held against
    // the list in the parsed document.
    EXPECT_EQ(RestorePreview::read(texts.front().second, FormatError(QStringLiteral("-")))
                  .lists.value(QStringLiteral("boats")),
              JsonValue::parse(texts.front().second).value(QStringLiteral("boats")).size());

    // A text the preview cannot read fails with the whole parse's own text; a value that is not
    // an object with the caller's.
    const auto failure = [](const QByteArray& text) {
        return test::formatFaultText([&] { RestorePreview::read(text, FormatError(QStringLiteral("not an object"))); });
    };
    const auto parseFailure = [](const QByteArray& text) {
        return test::formatFaultText([&] { JsonValue::parse(text); });
    };
    // In turn: an object left open, text after the end, a number with a leading zero, no text at
    // all and a comma before the closing brace. The parse's message must first be shown to be
    // non-empty, because two empty strings would be equal even if neither reader had failed.
    for (const char* text : {R"({"boats":[1,2})", R"({"boats":[]} x)", R"({"boats":[01]})", "", R"({"a":1,})"}) {
        EXPECT_FALSE(parseFailure(text).isEmpty()) << text;
        EXPECT_EQ(failure(text), parseFailure(text)) << text;
    }
    // These are valid JSON, so the parse has no complaint and the caller's error is the one that
    // appears.
    for (const char* text : {"[1]", "\"text\"", "7", "null"})
        EXPECT_EQ(failure(text), QStringLiteral("not an object")) << text;
}

TEST(BackupScreenRules, TheTypedWordIsTheLanguagesOwnExactly)
{
    struct Case {
        const char* language;
        const char* typed;
        bool confirms;
    };
    // Spaces and tabs around the word are ignored, but a space inside it, the wrong case or the
    // other language's word is refused. A language other than Greek, such as "de" here, takes
    // DELETE.
    for (const Case& c : {Case{"el", "ΔΙΑΓΡΑΦΗ", true}, Case{"el", "DELETE", false}, Case{"el", "διαγραφη", false},
                          Case{"el", "  ΔΙΑΓΡΑΦΗ \t", true}, Case{"en", "DELETE", true}, Case{"en", "ΔΙΑΓΡΑΦΗ", false},
                          Case{"en", "delete", false}, Case{"en", " DELETE ", true}, Case{"de", "DELETE", true},
                          Case{"en", "DEL ETE", false}})
        EXPECT_EQ(BackupScreenRules::confirmsDelete(QLatin1String(c.language), QString::fromUtf8(c.typed)), c.confirms)
            << c.language << " " << c.typed;
}

TEST(BackupScreenRules, TimesAreLocalDayMonthYearHourMinute)
{
    // Single digits are padded: 5 March, 9:07 becomes 05/03/2025 09:07.
    EXPECT_EQ(BackupScreenRules::backupTime(QDateTime(QDate(2025, 3, 5), QTime(9, 7), Qt::LocalTime)),
              QStringLiteral("05/03/2025 09:07"));
    // A missing date becomes a dash, and a text that is not a date is shown unchanged instead of
    // being lost.
    EXPECT_EQ(BackupScreenRules::formatRemoteBackupDate(QString()), QStringLiteral("-"));
    EXPECT_EQ(BackupScreenRules::formatRemoteBackupDate(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
    const QString parsed = BackupScreenRules::formatRemoteBackupDate(QStringLiteral("2025-07-01T06:30:00.000Z"));
    // The expected text is converted with the machine's own time zone, so the test holds anywhere:
    // 06:30 UTC reads 06:30 on a UTC machine and 09:30 at UTC+3.
    EXPECT_EQ(
        parsed,
        QDateTime(QDate(2025, 7, 1), QTime(6, 30), Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

TEST(BackupInspection, ShowsTheCountsOfTheCurrentFormatsOnly)
{
    JsonValue v13 = documentOfVersion(13);
    EXPECT_EQ(BackupInspection::lines(v13.serialize(), QStringLiteral("en")),
              (QStringList{QStringLiteral("Schema: 13"), QStringLiteral("Boats: 1"), QStringLiteral("Companies: 1"),
                           QStringLiteral("Vehicles: 1"), QStringLiteral("Personal finance entries: 1"),
                           QStringLiteral("Inventory items: 1"), QStringLiteral("Movements: 1"), QString(),
                           QStringLiteral("Local inspection only. No upload or restore.")}));
    // The version 12 document does hold a personal_finance_entries list, so it is the version that
    // keeps the line away.
    EXPECT_FALSE(BackupInspection::lines(documentOfVersion(12).serialize(), QStringLiteral("en"))
                     .contains(QStringLiteral("Personal finance entries: 1")));
    // One document is too old and the other is version 13 without a list it needs. Both must end
    // in the same message, which does not say which of the two was wrong.
    for (const JsonValue& invalid : {documentOfVersion(11), [] {
                                         JsonValue d = documentOfVersion(13);
                                         d.remove(QStringLiteral("marineServices"));
                                         return d;
                                     }()}) {
        try {
            BackupInspection::lines(invalid.serialize(), QStringLiteral("en"));
            // Without this line a document that was wrongly accepted would throw nothing and the
            // test would pass.
            ADD_FAILURE() << "accepted";
        } catch (const AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Invalid backup schema 12/13."));
        }
    }
}
