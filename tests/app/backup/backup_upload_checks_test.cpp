#include "app/backup/backup_upload_checks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pelorin;

namespace {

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

JsonValue reportOf(const char* key, int count)
{
    JsonValue sections = JsonValue::object();
    sections.insert(QLatin1String(key), count);
    JsonValue report = JsonValue::object();
    report.insert(QStringLiteral("sections"), sections);
    return report;
}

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
    struct Case {
        const char* name;
        std::function<void(JsonValue&)> change;
        std::optional<const char*> problem;
    };
    const Case cases[] = {
        {"whole version 13", [](JsonValue&) {}, std::nullopt},
        {"version 12 needs no extra tables",
         [](JsonValue& d) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonValue built = uploadChecksDocument();
        c.change(built);
        JsonValue parsed;
        const std::optional<QString> problem = BackupUploadChecks::problem(built.serialize(), parsed);
        EXPECT_EQ(problem, c.problem ? std::optional<QString>(QString::fromUtf8(*c.problem)) : std::nullopt);
        if (!problem) {
            EXPECT_EQ(parsed.serialize(), built.serialize());
        }
    }

    JsonValue parsed;
    EXPECT_EQ(BackupUploadChecks::problem("not json", parsed), QStringLiteral("Invalid backup structure."));
    EXPECT_EQ(BackupUploadChecks::problem("[]", parsed), QStringLiteral("Invalid backup structure."));
}
