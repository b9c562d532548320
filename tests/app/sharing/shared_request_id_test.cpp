#include "app/sharing/shared_request_id.h"
#include "tests/support/qt_printers.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace pelorin;

// Ids are drawn a block at a time: enough of them to cross several blocks, each a random
// version 4 UUID text as the crew function takes it, none twice.
TEST(SharedRequestIdTest, IdsAreRandomVersionFourUuidsNoneRepeatedAcrossBlocks)
{
    const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    prepareSharedRequestIds();
    QSet<QString> seen;
    QSet<QChar> firstDigits;
    for (int i = 0; i < 300; ++i) {
        const QString id = newSharedRequestId();
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
        firstDigits.insert(id.front());
    }
    // Random digits, not a counter or a block handed out twice: the first digit takes most of
    // its sixteen values over 300 ids.
    EXPECT_GE(firstDigits.size(), 12);
}
