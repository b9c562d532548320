/*
 * Checks how a stored row becomes the values shown in the details form. DocumentRecord::fromRow
 * has to accept NULLs, missing columns and values of an unexpected kind without failing, and a
 * table of rows with their expected fields goes through these cases. Quantity and cost come out as
 * text for their edit fields, while the flag, the date and the attachment name depend on the kind
 * of the stored value.
 */
#include "app/boats/document_record.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

class DocumentRecordTest : public test::TestEnvironment { };

TEST_F(DocumentRecordTest, AStoredRecordReadsAsTheDetailsFormShowsIt)
{
    pinTimeZone();
    // The attachment name is optional, so that no name can be told from an empty one.
    struct Case {
        const char* what;
        Row row;
        const char* quantity;
        const char* cost;
        bool noExpiry;
        bool hasExpiry;
        std::optional<QString> attachmentName;
    };
    const Case cases[] = {
        {"stored values",
         Row{{"quantity", 3},
             {"cost", 120.0},
             {"no_expiry", 0},
             {"expiry_date", "2026-05-01T00:00:00.000"},
             {"attachment_name", "policy.pdf"}},
         "3", "120.0", false, true, QString("policy.pdf")},
        {"NULLs",
         Row{{"quantity", SqlValue()},
             {"cost", SqlValue()},
             {"no_expiry", SqlValue()},
             {"expiry_date", SqlValue()},
             {"attachment_name", SqlValue()}},
         "", "", false, false, std::nullopt},
        // Only an integer 1 means no expiry, and only a text names a file or a date.
        {"other kinds",
         Row{{"quantity", "2"},
             {"cost", "12,5"},
             {"no_expiry", "1"},
             {"expiry_date", 20260501},
             {"attachment_name", 7}},
         "2", "12,5", false, false, std::nullopt},
        {"no expiry", Row{{"no_expiry", 1}}, "", "", true, false, std::nullopt},
        {"missing columns", Row(), "", "", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A quantity or cost stored as text is passed on as it stands, "12,5" with its comma,
        // while a text "1" does not switch the no-expiry flag on.
        const DocumentRecord record = DocumentRecord::fromRow(c.row);
        EXPECT_EQ(record.quantity, QString::fromLatin1(c.quantity)) << c.what;
        EXPECT_EQ(record.cost, QString::fromLatin1(c.cost)) << c.what;
        EXPECT_EQ(record.noExpiry, c.noExpiry) << c.what;
        // The table checks only whether there is a date; its value is compared once, below the
        // loop.
        EXPECT_EQ(record.expiryDate.has_value(), c.hasExpiry) << c.what;
        EXPECT_EQ(record.attachmentName, c.attachmentName) << c.what;
    }
    EXPECT_EQ(DocumentRecord::fromRow(Row{{"expiry_date", "2026-05-01T00:00:00.000"}}).expiryDate->date(),
              QDate(2026, 5, 1));
}
