/*
 * Covers the step from what a user typed in the document form to the row that is stored. The parse
 * functions turn single fields into values or refuse them, fieldText goes the other way for
 * showing a stored value, and row builds the whole record from an input and the time of saving.
 * None of it needs a widget or a database.
 */
#include "app/boats/document_record_form.h"
#include "app/core/errors.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

class DocumentRecordFormTest : public test::TestEnvironment { };

TEST_F(DocumentRecordFormTest, CostQuantityAndFieldTexts)
{
    // A comma is taken as the decimal sign and spaces around the number are ignored.
    EXPECT_EQ(DocumentRecordForm::parseCost(" 12,50 "), 12.5);
    // An empty cost means none given, which differs from a cost of 0 and is not an error.
    EXPECT_EQ(DocumentRecordForm::parseCost(""), std::nullopt);
    // A dot and a comma together are refused rather than read as one number or another.
    EXPECT_THROW(DocumentRecordForm::parseCost("1.234,5"), FormatError);
    EXPECT_THROW(DocumentRecordForm::parseCost("abc"), FormatError);
    EXPECT_EQ(DocumentRecordForm::parseQuantity("7"), 7);
    // Unlike a cost, a quantity that is not a number is not refused but counts as 0.
    EXPECT_EQ(DocumentRecordForm::parseQuantity("x"), 0);
    // Stepping below zero gives no value. Unreadable text steps from 0, so "x" plus one is 1.
    EXPECT_EQ(DocumentRecordForm::stepQuantity("0", -1), std::nullopt);
    EXPECT_EQ(DocumentRecordForm::stepQuantity("x", 1), 1);
    // A whole real number keeps its ".0", and 0.1 shows in its short form without the digits of
    // its binary value.
    EXPECT_EQ(DocumentRecordForm::fieldText(SqlValue(120.0)), QStringLiteral("120.0"));
    EXPECT_EQ(DocumentRecordForm::fieldText(SqlValue(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(DocumentRecordForm::fieldText(SqlValue(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(DocumentRecordForm::fieldText(SqlValue()), QString());
}

TEST_F(DocumentRecordFormTest, RowHasItsColumnsInOrder)
{
    pinTimeZone();
    DocumentRecordInput input;
    input.boatId = 4;
    input.documentKey = "life_jackets";
    input.categoryId = "life_saving";
    input.issueDate = QDateTime(QDate(2026, 5, 3), QTime(0, 0), Qt::LocalTime);
    input.expiryDate = QDateTime(QDate(2027, 5, 3), QTime(0, 0), Qt::LocalTime);
    input.quantityText = "8";
    input.costText = "12,50";
    input.company = "  Ναυτική Α.Ε. ";
    input.notes = "";
    const Row row = DocumentRecordForm::row(input, QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::LocalTime));
    // QStringList compares in order, so a column that is added or moved has to be changed here as
    // well.
    EXPECT_EQ(row.columns(),
              (QStringList{"boat_id", "document_key", "category_id", "enabled", "issue_date", "expiry_date",
                           "no_expiry", "quantity", "cost", "company_name", "phone", "email", "notes", "updated_at"}));
    EXPECT_EQ(row["issue_date"].toText(), QStringLiteral("2026-05-03T00:00:00.000"));
    EXPECT_EQ(row["expiry_date"].toText(), QStringLiteral("2027-05-03T00:00:00.000"));
    EXPECT_EQ(row["cost"].toReal(), 12.5);
    EXPECT_EQ(row["company_name"].toText(), QString::fromUtf8("Ναυτική Α.Ε."));
    EXPECT_TRUE(row["notes"].isText()); // an emptied field stores empty text, not null
    EXPECT_EQ(row["updated_at"].toText(), QStringLiteral("2026-12-16T12:00:00.000"));

    // The input still holds its expiry date from above. The flag wins, and the date is stored as
    // null.
    input.noExpiry = true;
    input.costText = " ";
    const Row permanent = DocumentRecordForm::row(input, QDateTime::currentDateTime());
    EXPECT_TRUE(permanent["expiry_date"].isNull());
    EXPECT_EQ(permanent["no_expiry"].toInt(), 1);
    EXPECT_TRUE(permanent["cost"].isNull());
}
