/*
 * Checks which backup documents can be read, what each schema version must contain and which lists
 * stay unset for older versions. The tests start from a complete fixture and change copies of it
 * through the small helpers, so each refusal comes from one known change. Refusals are compared by
 * their exact text, which contentError takes from the thrown error.
 */
#include "app/backup/backup_content.h"
#include "app/core/errors.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>
#include <functional>

using namespace pelorin;

namespace {

// Gives the text of the refusal, or a null string when the document is read without one.
// Exceptions that are not an AppError pass through and fail the test.
QString contentError(const JsonValue& document)
{
    try {
        BackupContent::fromDocument(document);
    } catch (const AppError& error) {
        return error.text();
    }
    return {};
}

// The document comes in by value, so the caller's fixture stays unchanged and can serve the next
// case.
JsonValue withVersion(JsonValue document, JsonValue version)
{
    document.insert(QStringLiteral("schemaVersion"), std::move(version));
    return document;
}

// The first entry of a list of the document, changed.
JsonValue withFirstEntry(JsonValue document, const QString& list, const std::function<void(JsonValue&)>& change)
{
    // The entries are copied out, changed and put back as a whole list. The list must hold at
    // least one entry, as front has no meaning on an empty one.
    JsonValue::Array entries = document.value(list).items();
    change(entries.front());
    document.insert(list, JsonValue(std::move(entries)));
    return document;
}

JsonValue replaced(JsonValue document, const char* key, JsonValue value)
{
    document.insert(QLatin1String(key), std::move(value));
    return document;
}

} // namespace

TEST(BackupContentTest, OnlyVersionsFourToThirteenAreRead)
{
    const JsonValue document = test::backupFixture(13);
    struct Case {
        JsonValue version;
        // Also the number schemaVersion must return, which differs from the input where a fraction
        // is cut off: 12.9 is read as 12.
        int accepted; // 0: refused
        const char* error;
    };
    // The refusals quote the value as it was written, so 3 and 3.0 give different texts. A text is
    // refused for its kind even when it spells an accepted number, and 1e300, far beyond an int,
    // is refused like any other unsupported number.
    const Case cases[] = {
        {JsonValue(4), 4, ""},
        {JsonValue(13), 13, ""},
        {JsonValue(13.0), 13, ""},
        {JsonValue(12.9), 12, ""},
        {JsonValue(3), 0, "Unsupported backup schema: 3"},
        {JsonValue(3.0), 0, "Unsupported backup schema: 3.0"},
        {JsonValue(14), 0, "Unsupported backup schema: 14"},
        {JsonValue(1e300), 0, "Unsupported backup schema: 1e+300"},
        {JsonValue(), 0, "Unsupported backup schema: null"},
        {JsonValue("13"), 0, "Invalid backup schema version: not a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.serialize().toStdString());
        const JsonValue candidate = withVersion(document, c.version);
        if (c.accepted) {
            // Accepted rows ask only for the number; the refused ones go through the whole reading
            // and so prove that it checks the version.
            EXPECT_EQ(BackupContent::schemaVersion(candidate), c.accepted);
        } else {
            EXPECT_EQ(contentError(candidate), QString::fromUtf8(c.error));
        }
    }
    // A document without the key is refused in the same words as one that holds null.
    JsonValue missing = document;
    missing.remove(QStringLiteral("schemaVersion"));
    EXPECT_EQ(contentError(missing), QStringLiteral("Unsupported backup schema: null"));
}

TEST(BackupContentTest, EachVersionRequiresWhatItAdded)
{
    const JsonValue full = test::backupFixture(13);
    // Lowers the version of the full document but leaves the tables of later versions in. Only the
    // named keys are missing, so the error has to come from the rule under test.
    auto without = [&full](int version, std::initializer_list<const char*> keys) {
        JsonValue document = withVersion(full, version);
        for (const char* key : keys)
            document.remove(QLatin1String(key));
        return document;
    };
    struct Case {
        JsonValue document;
        const char* error;
    };
    // An object where a list belongs counts as a missing table. The charter rows keep version 13,
    // so what version 11 added is still required later.
    const Case cases[] = {
        {without(4, {"serviceChecklists"}), "Missing or invalid backup table: serviceChecklists"},
        {replaced(full, "fuelRecords", JsonValue::object()),
         "Missing or invalid backup table: fuelRecords"},
        {without(5, {"companyExpenseCategories"}), "Missing company expense categories in v5 backup."},
        {without(6, {"companyExpensePayments"}), "Missing financial tables in v6 backup."},
        {without(7, {"companyPaymentAudit"}), "Missing payment audit in v7 backup."},
        {without(8, {"boatFinanceExpenses"}), "Missing boat finances in v8 backup."},
        {without(9, {"inventoryMovements"}), "Missing inventory tables in v9 backup."},
        {without(10, {"marineServices"}), "Missing marine services in v10 backup."},
        {without(12, {"ownerCompanies"}), "Incomplete vehicle backup."},
        {without(13, {"additionalMenuTables"}), "Incomplete additional menu backup."},
        {withFirstEntry(full, QStringLiteral("boatCharters"),
                        [](JsonValue& charter) { charter.remove(QStringLiteral("deposit_method")); }),
         "Incomplete charter payment data in v11 backup."},
        {withFirstEntry(full, QStringLiteral("boatCharters"),
                        [](JsonValue& charter) { charter.insert(QStringLiteral("bank_paid_cents"), 900000); }),
         "Payments exceed charter total"},
        {withFirstEntry(full, QStringLiteral("boatCharters"),
                        [](JsonValue& charter) {
                            // 5000 cents withheld out of 1000 paid cannot be, and the document is
                            // refused.
                            charter.insert(QStringLiteral("platform_withheld_cents"), 5000);
                            charter.insert(QStringLiteral("platform_paid_cents"), 1000);
                        }),
         "Platform withholding exceeds customer platform payments"},
        {withFirstEntry(full, QStringLiteral("boats"), [](JsonValue& boat) { boat.insert(QStringLiteral("name"), 5); }),
         "Invalid boat field name: expected a text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(contentError(c.document), QString::fromUtf8(c.error));
    }

    // A version-10 writer had no charter payment columns yet, so their absence is fine there.
    const JsonValue older = withFirstEntry(withVersion(full, 10), QStringLiteral("boatCharters"),
                                           [](JsonValue& charter) {
        charter.remove(QStringLiteral("deposit_method"));
    });
    // An empty text means that the document was accepted.
    EXPECT_EQ(contentError(older), QString());

    JsonValue additional = full.value(QStringLiteral("additionalMenuTables"));
    // The key is still there but holds a text in place of rows, which is refused like an absent
    // table.
    additional.insert(QStringLiteral("owner_company_boats"), JsonValue("rows"));
    JsonValue broken = full;
    broken.insert(QStringLiteral("additionalMenuTables"), additional);
    EXPECT_EQ(contentError(broken), QStringLiteral("Incomplete additional menu backup."));

    JsonValue notObject = full;
    // The table is a proper list, so the check has to look at its entries too.
    notObject.insert(QStringLiteral("medicalItems"), JsonValue(JsonValue::Array{JsonValue(1)}));
    EXPECT_EQ(contentError(notObject),
              QStringLiteral("Backup table medicalItems holds an entry that is not an object."));
}

TEST(BackupContentTest, ListsAVersionDoesNotCarryAreNone)
{
    const BackupContent v4 = test::fixtureContent(4);
    EXPECT_EQ(v4.boats.size(), 2u);
    EXPECT_EQ(v4.fuelRecords.size(), 1u);
    // These lists are optionals and must be unset, not just empty: a reader can then tell "not
    // carried by this version" from "carried without rows".
    EXPECT_FALSE(v4.companyExpenseCategories || v4.companyExpenses || v4.boatCharters || v4.inventoryItems
                 || v4.marineServices || v4.personalVehicles || v4.ownerCompanies || v4.additionalMenuTables
                 || v4.engineMeterHistory);

    // A version-7 document that also holds charters: they are only read from version 8 on.
    const BackupContent v7 = test::fixtureContent(7);
    // Stops the test before an unset list is dereferenced below.
    ASSERT_TRUE(v7.companyPaymentAudit);
    EXPECT_EQ(v7.companyPaymentAudit->size(), 1u);
    EXPECT_FALSE(v7.boatCharters);
    EXPECT_FALSE(v7.boatFinanceExpenses);

    const BackupContent v13 = test::fixtureContent(13);
    ASSERT_TRUE(v13.engineMeterHistory && v13.additionalMenuTables && v13.personalVehicles);
    QStringList names;
    // Joined in stored order, so the comparison covers the order of the tables as well as their
    // names.
    for (const auto& [name, rows] : *v13.additionalMenuTables)
        names << name;
    EXPECT_EQ(names, BackupContent::additionalTableNames());
    EXPECT_TRUE(v13.webAttachments.empty());
}
