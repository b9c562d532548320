#include "app/core/errors.h"
#include "app/crew/crew_roles.h"
#include "app/crew/shared_rows.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(RoleLabelTest, NamesOwnerCaptainAndEveryOtherRoleAsCrew)
{
    const struct {
        const char* role;
        const char* greek;
        const char* english;
    } rows[] = {
        {"owner", "Ιδιοκτήτης", "Owner"},
        {"captain", "Καπετάνιος", "Captain"},
        {"crew", "Πλήρωμα / Ναύτης", "Crew"},
        {"OWNER", "Πλήρωμα / Ναύτης", "Crew"},
        {"", "Πλήρωμα / Ναύτης", "Crew"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.role);
        EXPECT_EQ(roleLabel(QString::fromUtf8(row.role), true), QString::fromUtf8(row.greek));
        EXPECT_EQ(roleLabel(QString::fromUtf8(row.role), false), QString::fromUtf8(row.english));
    }
}

TEST(SharedRowsTest, CopiesEveryObjectOfAListAndRefusesAnythingElse)
{
    const JsonValue list = JsonValue::parse(R"([{"id":"w1","owner":true},{"id":2,"name":"Δελφίνι"}])");
    const std::vector<JsonValue> rows = sharedRows(list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].serialize(), QByteArray(R"({"id":"w1","owner":true})"));
    EXPECT_EQ(rows[1].value(QStringLiteral("name")).toString(), QStringLiteral("Δελφίνι"));
    EXPECT_TRUE(sharedRows(JsonValue::array()).empty());

    for (const char* refused : {R"({"boats":[]})", "null", R"([{"id":"w1"},"w2"])", "[[]]"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(sharedRows(JsonValue::parse(refused)), FormatError);
    }
}
