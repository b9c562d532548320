/*
 * Builds small backup documents, breaks one thing at a time and checks what BackupUploadChecks
 * says about the serialized text. problem answers with the message of the rule that was broken, or
 * with nothing when the document passes, and then hands back the members named in keep through its
 * last argument. usableAsPrevious answers yes or no for an older backup and throws on text that is
 * not JSON. The helpers supply a document that passes as it stands, so a message in a test comes
 * from the change that test made.
 */
#include "app/backup/backup_upload_checks.h"
#include "app/core/errors.h"
#include "tests/support/fault_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pelorin;

namespace {

// The entries are empty objects. That is enough for a documentRecords entry too: with no
// attachment path, it needs no bytes.
JsonValue uploadChecksList(int count)
{
    JsonValue list = JsonValue::array();
    for (int i = 0; i < count; ++i)
        list.append(JsonValue::object());
    return list;
}

// A version 13 document with every list the upload requires, one entry each.
JsonValue uploadChecksDocument()
{
    // Each list gets exactly one entry, so a report that counts 1 for a list agrees with this
    // document and a report that counts 2 does not.
    JsonValue document = JsonValue::object();
    document.insert(QStringLiteral("schemaVersion"), 13);
    for (const char* key :
         {"inventoryItems", "inventoryMovements", "marineServices", "companyExpenseCategories", "companyExpenses",
          "companyExpensePayments", "companyPaymentAudit", "boatCharters", "boatFinanceExpenses", "personalVehicles",
          "personalVehicleServices", "personalVehicleObligations", "ownerCompanies", "boats", "documentRecords"})
        document.insert(QLatin1String(key), uploadChecksList(1));
    JsonValue tables = JsonValue::object();
    for (const char* table :
         {"personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
          "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"})
        tables.insert(QLatin1String(table), uploadChecksList(1));
    document.insert(QStringLiteral("additionalMenuTables"), tables);
    return document;
}

// reportOf("boats", 2) gives {"sections":{"boats":2}}, a report that claims two entries for the
// one list it names.
JsonValue reportOf(const char* key, int count)
{
    JsonValue sections = JsonValue::object();
    sections.insert(QLatin1String(key), count);
    JsonValue report = JsonValue::object();
    report.insert(QStringLiteral("sections"), sections);
    return report;
}

// Gives a list of one record, ready to be inserted as documentRecords. An empty optional leaves
// attachment_data out altogether, while "" writes it as an empty text; the two are different
// documents that must give the same message. K1 is the key the attachment messages end with.
JsonValue recordWith(const char* path, std::optional<const char*> data)
{
    JsonValue record = JsonValue::object();
    record.insert(QStringLiteral("document_key"), QStringLiteral("K1"));
    record.insert(QStringLiteral("attachment_path"), path);
    if (data)
        record.insert(QStringLiteral("attachment_data"), *data);
    JsonValue records = JsonValue::array();
    records.append(record);
    return records;
}

} // namespace

TEST(BackupUploadChecks, EachBrokenRuleNamesItselfAndAWholeDocumentPasses)
{
    // change edits a freshly built document in place; an empty problem means the document must
    // still pass after the edit.
    struct Case {
        const char* name;
        std::function<void(JsonValue&)> change;
        std::optional<const char*> problem;
    };
    const Case cases[] = {
        {"whole version 13", [](JsonValue&) {}, std::nullopt},
        {"version 12 needs no extra tables",
         [](JsonValue& d) {
             // The version is lowered and the tables are removed together: the same removal at
             // version 13 is a fault, as a later case shows.
             d.insert(QStringLiteral("schemaVersion"), 12);
             d.remove(QStringLiteral("additionalMenuTables"));
         },
         std::nullopt},
        {"version 11", [](JsonValue& d) { d.insert(QStringLiteral("schemaVersion"), 11); }, "Invalid backup structure."},
        {"version as text", [](JsonValue& d) { d.insert(QStringLiteral("schemaVersion"), QStringLiteral("13")); },
         "Invalid backup structure."},
        {"no boats", [](JsonValue& d) { d.remove(QStringLiteral("boats")); }, "Invalid backup structure."},
        {"boats not a list", [](JsonValue& d) { d.insert(QStringLiteral("boats"), JsonValue::object()); },
         "Invalid backup structure."},
        {"version 13 without extra tables", [](JsonValue& d) { d.remove(QStringLiteral("additionalMenuTables")); },
         "Invalid backup structure."},
        {"version 13 missing one extra table",
         [](JsonValue& d) {
             // The edit is made on a local value, so the shortened tables have to be inserted
             // again to reach the document.
             JsonValue tables = d.value(QStringLiteral("additionalMenuTables"));
             tables.remove(QStringLiteral("boat_charter_apa"));
             d.insert(QStringLiteral("additionalMenuTables"), tables);
         },
         "Invalid backup structure."},
        {"report without sections", [](JsonValue& d) { d.insert(QStringLiteral("backupReport"), JsonValue::object()); },
         "Invalid backup report."},
        {"report counts match", [](JsonValue& d) { d.insert(QStringLiteral("backupReport"), reportOf("boats", 1)); },
         std::nullopt},
        {"report counts an extra table",
         [](JsonValue& d) { d.insert(QStringLiteral("backupReport"), reportOf("owner_company_boats", 1)); }, std::nullopt},
        {"report count differs", [](JsonValue& d) { d.insert(QStringLiteral("backupReport"), reportOf("boats", 2)); },
         "Backup report mismatch in boats."},
        {"report names a list that is not there",
         [](JsonValue& d) { d.insert(QStringLiteral("backupReport"), reportOf("nothing", 0)); },
         "Backup report mismatch in nothing."},
        {"document entry not an object",
         [](JsonValue& d) {
             // The list still has one entry, but that entry is a number, so the fault lies in the
             // kind of the entry and not in the list or its length.
             JsonValue records = JsonValue::array();
             records.append(JsonValue(1));
             d.insert(QStringLiteral("documentRecords"), records);
         },
         "Invalid document entry."},
        {"attachment without bytes", [](JsonValue& d) { d.insert(QStringLiteral("documentRecords"), recordWith("a.pdf", {})); },
         "Missing attachment bytes: K1"},
        {"attachment with empty bytes",
         [](JsonValue& d) { d.insert(QStringLiteral("documentRecords"), recordWith("a.pdf", "")); },
         "Missing attachment bytes: K1"},
        {"attachment not Base64",
         [](JsonValue& d) { d.insert(QStringLiteral("documentRecords"), recordWith("a.pdf", "%%%")); },
         "Invalid attachment encoding: K1"},
        {"attachment with bytes",
         [](JsonValue& d) { d.insert(QStringLiteral("documentRecords"), recordWith("a.pdf", "JVBERi0=")); },
         std::nullopt},
        {"no attachment path, no bytes needed",
         [](JsonValue& d) { d.insert(QStringLiteral("documentRecords"), recordWith("", {})); }, std::nullopt},
    };
    // Must be written in sorted order, because the keys that come back are sorted before they are
    // compared with it.
    const QStringList keep{QStringLiteral("boats"), QStringLiteral("inventoryItems")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that a member removed by one case is not missing in the
        // next.
        JsonValue built = uploadChecksDocument();
        c.change(built);
        JsonValue kept;
        const std::optional<QString> problem = BackupUploadChecks::problem(built.serialize(), keep, kept);
        // The expected text is turned into a QString first, so the comparison is between texts and
        // also covers the case where both sides are empty.
        EXPECT_EQ(problem, c.problem ? std::optional<QString>(QString::fromUtf8(*c.problem)) : std::nullopt);
        if (!problem) {
            // What the upload reads afterwards, as a parse gives it, and nothing beside it.
            QStringList keys = kept.keys();
            keys.sort();
            EXPECT_EQ(keys, keep);
            // Compared as serialized text, which covers the whole value of the member and not just
            // its presence.
            for (const QString& key : keep)
                EXPECT_EQ(kept.value(key).serialize(), built.value(key).serialize());
        }
    }

    // Text that does not parse and text that parses to something other than an object get the same
    // message. Here the parse failure is returned as a problem, whereas usableAsPrevious lets it
    // out as an exception.
    JsonValue kept;
    EXPECT_EQ(BackupUploadChecks::problem("not json", keep, kept), QStringLiteral("Invalid backup structure."));
    EXPECT_EQ(BackupUploadChecks::problem("[]", keep, kept), QStringLiteral("Invalid backup structure."));
}

// The document is read a member at a time, so a broken record is found before the rules that
// come first: it must still give way to them, and to a text that turns out not to be JSON.
TEST(BackupUploadChecks, ARecordsFaultGivesWayToTheRulesBeforeItWhereverTheyStand)
{
    // Nothing is kept, since this test looks at the messages alone.
    const QStringList keep;
    JsonValue kept;
    const auto problemOf = [&](const JsonValue& document) {
        return BackupUploadChecks::problem(document.serialize(), keep, kept);
    };
    // The base for the variants below: one undecodable attachment, which gives the encoding
    // message when nothing else is wrong.
    JsonValue document = uploadChecksDocument();
    document.insert(QStringLiteral("documentRecords"), recordWith("a.pdf", "%%%"));
    EXPECT_EQ(problemOf(document), QStringLiteral("Invalid attachment encoding: K1"));

    // Two faults in one document, the version and the record; the version rule has to win wherever
    // the two members stand in the text.
    JsonValue oldVersion = document;
    oldVersion.insert(QStringLiteral("schemaVersion"), 11);
    EXPECT_EQ(problemOf(oldVersion), QStringLiteral("Invalid backup structure."));

    // The report claims 3 boats against the one in the document, and that mismatch outranks the
    // attachment fault.
    JsonValue miscounted = document;
    miscounted.insert(QStringLiteral("backupReport"), reportOf("boats", 3));
    EXPECT_EQ(problemOf(miscounted), QStringLiteral("Backup report mismatch in boats."));

    const QByteArray text = document.serialize();
    // Cutting the last byte takes away the closing brace. The broken record has been read in full
    // by then, yet the answer must be the one for text that is not JSON.
    EXPECT_EQ(BackupUploadChecks::problem(text.left(text.size() - 1), keep, kept),
              QStringLiteral("Invalid backup structure."));
    // Here the document itself is complete and the text after it is what makes the whole invalid.
    EXPECT_EQ(BackupUploadChecks::problem(text + " {}", keep, kept), QStringLiteral("Invalid backup structure."));

    // The report ahead of the lists it counts, the attached files' list among them.
    JsonValue reportFirst = JsonValue::object();
    // The report claims one entry before the list has been read, so the count can be settled only
    // once the later members are known.
    reportFirst.insert(QStringLiteral("backupReport"), reportOf("documentRecords", 1));
    for (auto& [key, value] : uploadChecksDocument().takeMembers())
        reportFirst.insert(key, std::move(value));
    EXPECT_EQ(problemOf(reportFirst), std::nullopt);
    // The same document with a claim of 2 against one entry, which shows that the pass above came
    // from a real comparison.
    reportFirst.insert(QStringLiteral("backupReport"), reportOf("documentRecords", 2));
    EXPECT_EQ(problemOf(reportFirst), QStringLiteral("Backup report mismatch in documentRecords."));
}

// A member given twice counts by its last value, as in a whole parse of the text.
TEST(BackupUploadChecks, AMemberGivenTwiceCountsByItsLastValue)
{
    const QByteArray whole = uploadChecksDocument().serialize();
    const QByteArray badRecords = JsonValue(recordWith("a.pdf", "%%%")).serialize();
    const QByteArray goodRecords = JsonValue(recordWith("a.pdf", "JVBERi0=")).serialize();
    // Cuts the closing brace and appends another member as raw text, since inserting into a
    // JsonValue would replace the first one. For example {"a":1} with the tail "a":2 becomes
    // {"a":1,"a":2}.
    const auto withTail = [&whole](const QByteArray& tail) { return whole.left(whole.size() - 1) + "," + tail + "}"; };
    const QStringList keep{QStringLiteral("boats")};
    JsonValue kept;

    // The whole document already has a good documentRecords list; the bad one after it is the one
    // that counts.
    EXPECT_EQ(BackupUploadChecks::problem(withTail("\"documentRecords\":" + badRecords), keep, kept),
              QStringLiteral("Invalid attachment encoding: K1"));
    // Three lists in a row, good, bad, good: the fault found in the middle one must be dropped
    // when the last one replaces it.
    EXPECT_EQ(BackupUploadChecks::problem(
                  withTail("\"documentRecords\":" + badRecords + ",\"documentRecords\":" + goodRecords), keep, kept),
              std::nullopt);
    EXPECT_EQ(BackupUploadChecks::problem(withTail("\"boats\":{}"), keep, kept),
              QStringLiteral("Invalid backup structure."));
    // The replacement passes with plain numbers as entries, so the entries of boats need not be
    // objects, and kept must hold the later list instead of the first.
    EXPECT_EQ(BackupUploadChecks::problem(withTail("\"boats\":[1,2]"), keep, kept), std::nullopt);
    EXPECT_EQ(kept.value(QStringLiteral("boats")).serialize(), QByteArray("[1,2]"));
    EXPECT_EQ(BackupUploadChecks::problem(withTail("\"schemaVersion\":11"), keep, kept),
              QStringLiteral("Invalid backup structure."));
    // The first value was a complete object of tables; the empty list that replaces it is not an
    // object, so version 13 fails.
    EXPECT_EQ(BackupUploadChecks::problem(withTail("\"additionalMenuTables\":[]"), keep, kept),
              QStringLiteral("Invalid backup structure."));
}

TEST(BackupUploadChecks, APreviousBackupNeedsItsThreeListsAndATextThatIsNotJsonThrowsAsAParseDoes)
{
    // Starts from the three lists a previous backup needs, applies the change and gives the text;
    // the change has to come before serialize to have an effect.
    const auto document = [](std::function<void(JsonValue&)> change) {
        JsonValue d = JsonValue::object();
        for (const char* key : {"boats", "boatConfigs", "documentRecords"})
            d.insert(QLatin1String(key), uploadChecksList(2));
        change(d);
        return d.serialize();
    };
    EXPECT_TRUE(BackupUploadChecks::usableAsPrevious(document([](JsonValue&) {})));
    EXPECT_FALSE(
        BackupUploadChecks::usableAsPrevious(document([](JsonValue& d) { d.remove(QStringLiteral("boatConfigs")); })));
    EXPECT_FALSE(BackupUploadChecks::usableAsPrevious(
        document([](JsonValue& d) { d.insert(QStringLiteral("documentRecords"), JsonValue::object()); })));
    // Valid JSON that is not an object gives false; the exception is kept for text that cannot be
    // parsed.
    EXPECT_FALSE(BackupUploadChecks::usableAsPrevious("[]"));
    // boats is first an object and then a list, and the later value decides, as it does for
    // problem.
    EXPECT_TRUE(
        BackupUploadChecks::usableAsPrevious(R"({"boats":{},"boatConfigs":[],"documentRecords":[],"boats":[]})"));

    // A trailing comma, text after a complete value, and no text at all: three ways for a parse to
    // fail.
    for (const QByteArray& text : {QByteArray("{\"boats\":[1,]}"), QByteArray("[] x"), QByteArray()}) {
        SCOPED_TRACE(text.toStdString());
        // The expected error is taken from JsonValue::parse itself, so the two must agree word for
        // word. The check that it is not empty keeps the comparison from passing on two empty
        // texts.
        const QString whole = test::formatFaultText([&] { JsonValue::parse(text); });
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_EQ(test::formatFaultText([&] { BackupUploadChecks::usableAsPrevious(text); }), whole);
    }
}
