/*
 * Looks up a document's shared record by its document key when the boat has more records than one
 * answer of the listing carries. The rows are written straight into the crew server's store, then
 * a member opens the boat and searches through SharedDocumentAttachments.
 */
#include "app/core/errors.h"
#include "app/sharing/shared_boat_database.h"
#include "app/sharing/shared_document_attachments.h"
#include "app/store/database.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;
using namespace pelorin::test;

namespace {

class SharedDocumentAttachmentsTest : public test::SharedBoatFixture { };

} // namespace

// A document whose record comes after more records than the function answers at once is still
// found; one the workspace does not hold asks to be saved first.
TEST_F(SharedDocumentAttachmentsTest, ADocumentIsFoundOnAnyPageOfTheListing)
{
    // The recursive query counts n from 1 to 1500 and makes one record for each; only the last has
    // an attachment name. The ids are padded with zeros to 40 digits, so their text order equals
    // their number order and custom-1500 sorts last.
    server().service().store().inTransaction([&](Database& db) {
        db.execute(
            QStringLiteral("WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < 1500)"
                           " INSERT INTO crew_records (workspace_id, table_key, id, revision, data, attachment_name)"
                           " SELECT ?, 'document_records', printf('r_%040d', n), 1,"
                           " json_object('document_key', 'custom-' || n, 'category_id', 'safety'),"
                           " CASE WHEN n = 1500 THEN 'last.pdf' END FROM copies"),
            {workspaceId});
    });
    openAsMember(10000);
    const SharedDocumentAttachments attachments(*shared, workspaceId);
    const SharedDocumentRecord last = taskResult(attachments.find(QStringLiteral("custom-1500")));
    // Builds the same id as the SQL printf did: r_ and 1500 padded to 40 digits.
    EXPECT_EQ(last.id, QStringLiteral("r_%1").arg(1500, 40, 10, QLatin1Char('0')));
    EXPECT_EQ(last.attachmentName, std::optional<QString>(QStringLiteral("last.pdf")));
    try {
        taskResult(attachments.find(QStringLiteral("epirb")));
        ADD_FAILURE() << "a document the workspace does not hold was found";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Save the document first."));
    }
}
