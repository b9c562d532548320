/*
 * Checks the shared boat schema against a written-out copy of it: table keys, modules, field
 * order, types, defaults, labels, and the permission and profile keys. The tests look things up as
 * a caller would, first a table by its key and then a field by its key, with a null pointer as the
 * answer for a miss. Key lists are joined with spaces and compared as one text, so a missing,
 * added or moved key fails and the message shows the whole list. A change of the schema therefore
 * has to be repeated in these expectations.
 */
#include "app/sharing/shared_boat_schema.h"
#include "tests/support/qt_printers.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Walks the fields in stored order, because the order is part of what the test compares. Two
// fields item_id and reason give "item_id reason"; the same two swapped give a different text and
// fail.
QString sharedSchemaFieldKeys(const SharedBoatTable& table)
{
    QStringList keys;
    for (const SharedBoatField& field : table.fields)
        keys << field.key;
    return keys.join(QLatin1Char(' '));
}

} // namespace

// Rows are matched to tables by position, so moving a table fails here even when its contents are
// unchanged.
TEST(SharedBoatSchemaTest, HoldsTheFifteenTablesWithTheirModulesAndFieldsInOrder)
{
    const struct {
        const char* key;
        const char* module;
        // The field keys in schema order with one space between them, the same form
        // sharedSchemaFieldKeys gives.
        const char* fields;
    } expected[] = {
        {"document_records", "documents",
         "document_key category_id enabled issue_date expiry_date no_expiry quantity cost company_name phone email notes"},
        {"medical_items", "medical",
         "catalog_code name product_name active_ingredient category form description quantity expiry_date cost location notes"},
        {"service_records", "maintenance",
         "service_key category engine_key name_el name_en interval_hours interval_months last_service_hours last_service_date notes cost company_name phone email is_custom metadata"},
        {"service_history", "maintenance",
         "service_key service_date service_hours cost notes company_name phone email"},
        {"maintenance_tasks", "maintenance",
         "category task_key name_el name_en role_el role_en description_el description_en enabled is_custom boat_types"},
        {"maintenance_log", "maintenance", "task_key completed_at completed_by notes"},
        {"engine_hours", "engine_fuel", "engine_key engine_label hours recorded_at"},
        {"fuel_records", "engine_fuel",
         "engine_key fuel_date liters price_per_liter total_cost engine_hours location supplier_name supplier_phone notes"},
        {"boat_finance_expenses", "expenses", "expense_date title category amount_cents notes"},
        {"boat_charters", "finances",
         "booking_date start_date end_date start_time end_time usage_type departure_port arrival_port cleaning_cents cleaning_provider cleaning_date cleaning_paid_by cleaning_notes charter_days charter_hours customer_name customer_email customer_phone contract_number invoice_number platform_name commission_bps gross_cents platform_withheld_cents deposit_cents deposit_method bank_paid_cents platform_paid_cents card_paid_cents cash_paid_cents supermarket_cents diesel_cents laundry_cents sailor_cents skipper_cents other_cents notes"},
        {"boat_config", "configuration",
         "annual_charter_target_days engine_count generator_count has_watermaker has_air_conditioning has_bow_thruster has_stern_thruster has_anchor_windlass has_hydraulic_gangway has_hydraulic_platform has_tender_crane has_tender_davits has_hydraulic_power_unit has_hydraulic_steering has_trim_tabs has_stabilizers has_hydraulic_windlasses has_powered_winches has_tender_garage_door has_folding_balconies"},
        {"hydraulic_equipment", "maintenance",
         "system_type display_name_el display_name_en power_unit_id is_active notes"},
        {"service_checklists", "maintenance",
         "service_key item_key label_el label_en sort_order is_checked checked_at"},
        {"inventory_items", "inventory",
         "name category manufacturer model part_number serial_number quantity min_quantity unit storage_location supplier unit_cost_cents expiry_date notes"},
        {"inventory_movements", "inventory",
         "item_id movement_type quantity_change quantity_after movement_date reason notes"},
    };
    const SharedBoatSchema& schema = sharedBoatSchema();
    // Fatal on purpose: the loop below indexes schema.tables() by the position in expected, and a
    // shorter schema would be read past its end.
    ASSERT_EQ(schema.tables().size(), std::size(expected));
    std::size_t fields = 0;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SharedBoatTable& table = schema.tables()[i];
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(table.key, QString::fromLatin1(expected[i].key));
        EXPECT_EQ(table.module, QString::fromLatin1(expected[i].module));
        // A table's module must also be one of the permission modules. The reverse does not hold:
        // "directory" is a module key that no table here uses.
        EXPECT_TRUE(schema.moduleKeys().contains(table.module));
        EXPECT_EQ(sharedSchemaFieldKeys(table), QString::fromLatin1(expected[i].fields));
        // Compares addresses, not contents: the lookup by key has to hand out the very element of
        // tables(), not a copy or another table with the same key.
        EXPECT_EQ(schema.table(table.key), &table);
        fields += table.fields.size();
    }
    // The sum over the fifteen tables, from 12 for document_records to 7 for inventory_movements.
    // It has to be raised or lowered with each field added or removed.
    EXPECT_EQ(fields, 173u);
    EXPECT_EQ(schema.tables().front().greek, QStringLiteral("Έγγραφα & εξοπλισμός"));
    EXPECT_EQ(schema.tables().back().english, QStringLiteral("Inventory movements"));
}

// Samples fields rather than covering them all, choosing rows where type, required, default and
// labels combine differently.
TEST(SharedBoatSchemaTest, FieldsCarryTheirTypeRequiredDefaultAndLabels)
{
    const struct {
        const char* table;
        const char* field;
        SharedFieldType type;
        bool required;
        // The default as JSON text, which keeps its kind visible: 1 is a number, "charter" in
        // quotes is a text, and null means there is no default, even where the field is required,
        // as for medical_items.name.
        const char* defaultJson;
        // Some fields have no label of their own: min_quantity expects its bare key as the Greek
        // label and "min quantity", with the underscore turned into a space, as the English one.
        const char* greek;
        const char* english;
    } expected[] = {
        {"maintenance_tasks", "enabled", SharedFieldType::Integer, true, "1", "Ενεργό", "Enabled"},
        {"boat_charters", "usage_type", SharedFieldType::Text, true, "\"charter\"", "Τύπος χρήσης", "Usage type"},
        {"medical_items", "name", SharedFieldType::Text, true, "null", "Όνομα", "Name"},
        {"boat_finance_expenses", "notes", SharedFieldType::Text, true, "\"\"", "Σημειώσεις", "Notes"},
        {"boat_charters", "charter_hours", SharedFieldType::Real, true, "0", "Ώρες ναύλωσης", "Charter hours"},
        {"fuel_records", "liters", SharedFieldType::Real, true, "null", "Λίτρα", "Liters"},
        {"inventory_items", "min_quantity", SharedFieldType::Real, true, "0", "min_quantity", "min quantity"},
        {"inventory_items", "unit", SharedFieldType::Text, true, "\"pcs\"", "unit", "unit"},
        {"boat_config", "annual_charter_target_days", SharedFieldType::Integer, true, "20",
         "annual_charter_target_days", "annual charter target days"},
        // Links carry shared record ids, so they are texts here whatever the local column holds.
        {"inventory_movements", "item_id", SharedFieldType::Text, true, "null", "item_id", "item id"},
        {"hydraulic_equipment", "power_unit_id", SharedFieldType::Text, false, "null", "power_unit_id",
         "power unit id"},
        {"document_records", "cost", SharedFieldType::Real, false, "null", "Κόστος (€)", "Cost"},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(std::string(row.table) + "." + row.field);
        const SharedBoatTable* table = sharedBoatSchema().table(QString::fromLatin1(row.table));
        // Stops the test before a null table is followed two lines below; the field gets the same
        // guard.
        ASSERT_NE(table, nullptr);
        const SharedBoatField* field = table->field(QString::fromLatin1(row.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->type, row.type);
        EXPECT_EQ(field->required, row.required);
        EXPECT_EQ(field->defaultValue.serialize(), QByteArray(row.defaultJson));
        // The labels hold Greek letters, several bytes each in UTF-8, so fromLatin1, good enough
        // for the ASCII keys, would garble them.
        EXPECT_EQ(field->greek, QString::fromUtf8(row.greek));
        EXPECT_EQ(field->english, QString::fromUtf8(row.english));
    }
    // The table pointer is followed without a check because the last row above has already
    // asserted that document_records exists.
    EXPECT_EQ(sharedBoatSchema().table(QStringLiteral("document_records"))->field(QStringLiteral("boat_id")), nullptr);
}

TEST(SharedBoatSchemaTest, TablesOutsideTheSchemaAreNotFound)
{
    // "Document_records" differs from a real key only in its capital letter, so the lookup must be
    // case-sensitive.
    for (const char* key : {"boats", "companies", "engine_meter_history", "Document_records", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(sharedBoatSchema().contains(QString::fromLatin1(key)));
        EXPECT_EQ(sharedBoatSchema().table(QString::fromLatin1(key)), nullptr);
    }
}

// The order of each list counts here too, since the joined texts are compared whole.
TEST(SharedBoatSchemaTest, NamesThePermissionPartsAndTheThirteenProfileKeys)
{
    const SharedBoatSchema& schema = sharedBoatSchema();
    EXPECT_EQ(schema.moduleKeys().join(QLatin1Char(' ')),
              QStringLiteral(
                  "directory configuration inventory maintenance documents medical engine_fuel expenses finances"));
    EXPECT_EQ(schema.actionKeys().join(QLatin1Char(' ')), QStringLiteral("read create update delete"));
    EXPECT_EQ(
        schema.profileKeys().join(QLatin1Char(' ')),
        QStringLiteral("vessel_type flag port_of_registry registration_number call_sign mmsi hin construction_year"
                       " hull_material e_registry_date crew_required traditional_certified qualifying_wooden"));
}

// A change's data is built from the fields as they stand, without looking keys up, so a key
// given twice would travel twice.
TEST(SharedBoatSchemaTest, NoTableNamesAFieldTwice)
{
    for (const SharedBoatTable& table : sharedBoatSchema().tables()) {
        // A fresh set for each table: the same key may well appear in several tables, as notes
        // does, but not twice in one.
        QSet<QString> keys;
        for (const SharedBoatField& field : table.fields) {
            // Looks before inserting; the other way round each key would find itself.
            EXPECT_FALSE(keys.contains(field.key)) << table.key.toStdString() << "." << field.key.toStdString();
            keys.insert(field.key);
        }
    }
}
