/*
 * Compares the canonical text of the server's shared record schema with the application's, so that
 * a change on one side alone fails.
 */
#include "app/sharing/shared_boat_schema.h"
#include "cloud/functions/shared_record_schema.h"

#include <gtest/gtest.h>

namespace pelorin::test {

TEST(SharedRecordSchemaTest, TheServerDecodesTheSameSchemaAsTheApplication)
{
    const QByteArray application = sharedBoatSchema().canonicalText();
    const std::string server = cloud::sharedRecordSchema().canonicalText();
    EXPECT_EQ(server, application.toStdString());
    // Two empty texts would be equal too; the size and a known table's name rule that out.
    EXPECT_GT(server.size(), 10000u);
    EXPECT_NE(server.find("\"inventory_movements\""), std::string::npos);
    EXPECT_EQ(cloud::sharedRecordSchema().tables().size(), sharedBoatSchema().tables().size());
}

} // namespace pelorin::test
