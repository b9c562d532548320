#include "tools/include_check/include_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace pelorin {
namespace {

using Finding = std::tuple<QString, QString, QString>;

QString includeFixtureRoot()
{
    return QStringLiteral(PELORIN_SOURCE_ROOT "/tests/tools/include_fixture");
}

// The project's own matrix, plus one exception for the fixture's store file.
QString includeFixtureMatrix(const QTemporaryDir& folder)
{
    QFile project(QStringLiteral(PELORIN_SOURCE_ROOT "/tools/include_matrix.txt"));
    EXPECT_TRUE(project.open(QIODevice::ReadOnly));
    const auto path = folder.filePath(QStringLiteral("include_matrix.txt"));
    QFile matrix(path);
    EXPECT_TRUE(matrix.open(QIODevice::WriteOnly));
    QByteArray rules = project.readAll();
    // The project's own exceptions, if it has any, name files the fixture does not have.
    if (const qsizetype exceptions = rules.indexOf("\nexcept "); exceptions >= 0)
        rules.truncate(exceptions);
    matrix.write(rules + "\nexcept app/store/records.cpp app/account/account_rules.h\n"
                         "except app/store/schema.cpp app/core/clock.h\n");
    return path;
}

TEST(IncludeRulesTest, ReportsEveryBadIncludeWithItsRuleAndNothingElse)
{
    QTemporaryDir folder;
    const IncludeRules rules(includeFixtureRoot(), includeFixtureMatrix(folder));

    std::set<Finding> found;
    for (const auto& violation : rules.check()) {
        found.emplace(violation.file, violation.include, violation.rule);
    }

    const std::set<Finding> expected = {
        {"app/core/clock.cpp", "app/boats/boat_rules.h",
            "the ground floor (app/core) includes nothing above it"},
        {"app/store/schema.cpp", "app/boats/boat_rules.h",
            "store sits below the areas and includes only the ground floor"},
        {"app/boats/boat_rules.cpp", "app/boats/boat_screen.h",
            "logic never includes a widget or screen header"},
        {"app/boats/boat_screen.cpp", "app/account/account_screen.h",
            "no area includes another area's screens: register a route and open it by name"},
        {"app/boats/boat_screen.cpp", "app/shell/root_screen.h",
            "only the shell includes every other area; nothing includes the shell"},
        {"app/store/schema.cpp", "app/core/clock.h",
            "this exception of the matrix no longer excuses a broken include: remove it"},
        {"cloud/server.cpp", "app/account/account_rules.h",
            "the cloud server includes no client area, only the ground floor and the SQLite wrapper"},
    };
    EXPECT_EQ(found, expected);
}

TEST(IncludeRulesTest, AMalformedMatrixLineStopsTheCheck)
{
    QTemporaryDir folder;
    QFile matrix(folder.filePath(QStringLiteral("bad_matrix.txt")));
    ASSERT_TRUE(matrix.open(QIODevice::WriteOnly));
    matrix.write("forbid area.widgets area\n");
    matrix.close();
    EXPECT_THROW(IncludeRules(includeFixtureRoot(), matrix.fileName()), std::runtime_error);
}

} // namespace
} // namespace pelorin
