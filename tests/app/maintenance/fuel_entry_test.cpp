#include "app/maintenance/fuel_entry.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

TEST(FuelEntryTest, TypedNumbers)
{
    EXPECT_EQ(FuelEntry::decimal(" 12,5 "), 12.5);
    EXPECT_EQ(FuelEntry::decimal("1.80"), 1.8);
    EXPECT_EQ(FuelEntry::decimal(""), std::nullopt);
    EXPECT_EQ(FuelEntry::decimal("twelve"), std::nullopt);
    EXPECT_EQ(FuelEntry::decimal("inf"), std::nullopt);
    EXPECT_EQ(FuelEntry::wholeNumber(" 1250 "), 1250);
    // No separator is taken out of an hour reading.
    EXPECT_EQ(FuelEntry::wholeNumber("1,250"), std::nullopt);
    EXPECT_EQ(FuelEntry::wholeNumber("12.5"), std::nullopt);
    EXPECT_FALSE(FuelEntry::litersValid("0"));
    EXPECT_FALSE(FuelEntry::litersValid("-3"));
    EXPECT_FALSE(FuelEntry::litersValid(" "));
    EXPECT_TRUE(FuelEntry::litersValid("0,1"));
}

TEST(FuelEntryTest, RecordFromTheForm)
{
    FuelEntryForm form;
    form.date = QDate(2026, 12, 15);
    form.liters = "100";
    form.pricePerLiter = "1,80";
    form.location = "  Lavrio ";
    form.supplierName = "  ";
    form.notes = "";
    std::optional<Refuelling> record = FuelEntry::refuelling(form, 7);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->boatId, 7);
    EXPECT_EQ(record->fuelDate, "2026-12-15");
    EXPECT_EQ(record->totalCost, 180.0);
    EXPECT_EQ(record->location, QStringLiteral("Lavrio"));
    EXPECT_EQ(record->supplierName, std::nullopt);
    EXPECT_EQ(record->notes, std::nullopt);
    EXPECT_EQ(record->fuelType, QStringLiteral("diesel"));

    // A total never makes a price; a chosen brand is the supplier, whatever was typed for "other".
    form.pricePerLiter.clear();
    form.totalCost = "150";
    form.brand = "Shell";
    form.supplierName = "Harbour pump";
    record = FuelEntry::refuelling(form, 7);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pricePerLiter, std::nullopt);
    EXPECT_EQ(record->totalCost, 150.0);
    EXPECT_EQ(record->supplierName, QStringLiteral("Shell"));
    form.brand = "other";
    EXPECT_EQ(FuelEntry::refuelling(form, 7)->supplierName, QStringLiteral("Harbour pump"));

    form.liters = "0";
    EXPECT_EQ(FuelEntry::refuelling(form, 7), std::nullopt);
}

TEST(FuelEntryTest, MainEngineFollowsTheEngineCount)
{
    EXPECT_EQ(FuelEntry::mainEngineKey(Row{{"engine_count", 1}}), "center");
    EXPECT_EQ(FuelEntry::mainEngineKey(Row{{"engine_count", SqlValue()}}), "center");
    EXPECT_EQ(FuelEntry::mainEngineKey(Row{{"engine_count", 2}}), "port");
}

} // namespace
