/*
 * Runs IncludeRules over a fixture tree with deliberately bad includes and compares its reports
 * with lists written out here. The first three tests each build a matrix in a temporary folder:
 * the project's real rules with exceptions that fit the fixture. They compare the findings, the
 * spelling of the includes and the counts, so a change to the fixture or to the project's order
 * can touch all three. The last test hands the constructor malformed matrices and expects it to
 * throw.
 */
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
    // Everything from the first except line on is cut below, so a rule the project wrote after its
    // exceptions would not reach the fixture's matrix.
    QByteArray rules = project.readAll();
    // The project's own exceptions, if it has any, name files the fixture does not have.
    if (const qsizetype exceptions = rules.indexOf("\nexcept "); exceptions >= 0)
        rules.truncate(exceptions);
    // The cut takes the line break before the except line with it, so the added text starts with
    // its own. The first exception is in use: records.cpp includes account_rules.h and no finding
    // is expected for it. The second is there to be reported as one to remove.
    matrix.write(rules
                 + "\nexcept app/store/records.cpp app/account/account_rules.h : fixture\n"
                   "except app/store/schema.cpp app/core/clock.h : fixture\n");
    // The local QFile closes as the function returns, which flushes the rules before IncludeRules
    // opens the path.
    return path;
}

// The fixture holds one include of each kind; its matrix's order names folders the fixture
// does not have (print, finance, …), which is no fault.
TEST(IncludeRulesTest, ReportsEveryBadIncludeWithItsRuleAndNothingElse)
{
    // Declared before rules, so the folder with the matrix is deleted only after rules is gone.
    QTemporaryDir folder;
    const IncludeRules rules(includeFixtureRoot(), includeFixtureMatrix(folder));

    std::set<Finding> found;
    for (const auto& violation : rules.check()) {
        found.emplace(violation.file, violation.include, violation.rule);
    }

    // The order text is asked of the rules, so a new area in the project's order line leaves these
    // messages matching; what must hold is the direction between the two areas.
    const auto upward = [&](const char* from, const char* to) {
        return QStringLiteral("%1 may not include %2: an area includes only areas below it (%3)")
            .arg(QLatin1String(from), QLatin1String(to), rules.orderText());
    };
    // An empty include marks a finding about a file or folder instead of an include line. An
    // include that breaks two rules is expected once: boat_screen.h in crew_roles.cpp also goes up
    // from crew to boats, but only the rule on widget and screen headers is listed.
    const std::set<Finding> expected = {
        {"app/core/clock.cpp", "app/boats/boat_rules.h", "the ground floor (app/core) includes nothing above it"},
        {"app/store/schema.cpp", "app/boats/boat_rules.h",
         "store sits below the areas and includes only the ground floor"},
        {"app/boats/boat_rules.cpp", "app/boats/boat_screen.h", "logic never includes a widget or screen header"},
        // An include between two areas goes either up or down the order: none stand level.
        {"app/charters/charter_rules.cpp", "app/companies/company_ledger.h", upward("charters", "companies")},
        // Relative and angle-bracket includes count as quoted ones.
        {"app/crew/crew_roles.cpp", "app/boats/boat_rules.h", upward("crew", "boats")},
        {"app/crew/crew_roles.cpp", "app/boats/boat_screen.h", "logic never includes a widget or screen header"},
        {"app/boats/boat_rules.cpp", "app/maintenance/service_log.h", upward("boats", "maintenance")},
        {"app/boats/boat_screen.cpp", "app/account/account_screen.h",
         "no area includes another area's screens: register a route and open it by name"},
        {"app/boats/boat_screen.cpp", "app/shell/root_screen.h",
         "only the shell includes every other area; nothing includes the shell"},
        {"app/ui/wave_bar.cpp", "app/account/account_rules.h",
         "the shared widgets (app/ui) include no area: an area hands them what they show"},
        {"app/ui/wave_bar.h", "app/account/account_rules.h",
         "the shared widgets (app/ui) include no area: an area hands them what they show"},
        {"app/boats/boat_notes.h", "",
         "no CMake list names this file: every source is listed in its folder's CMakeLists.txt, so that "
         "it is built and its includes are checked as its kind"},
        {"app/harbour", "",
         QStringLiteral("the area order ranks no harbour: every area has its place in the order line (%1)")
             .arg(rules.orderText())},
        {"app/store/schema.cpp", "app/core/clock.h",
         "the matrix excepts this include, but the file no longer includes it or the matrix now allows "
         "it: remove the except line, so that the list only shrinks"},
        {"cloud/server.cpp", "app/account/account_rules.h",
         "the cloud server includes no client area, only the ground floor and the SQLite wrapper"},
        // The server's functions and its stand-ins each use the server core, never each other.
        {"cloud/functions/board.cpp", "cloud/standins/identity.h",
         "Pelorin's own cloud functions include no stand-in: what they need of one is an interface of the server "
         "core (cloud/account_directory.h), and the helpers both use are in cloud/server_support.h"},
        {"cloud/standins/identity.cpp", "cloud/functions/board.h",
         "the stand-ins play the vendor services and know nothing of Pelorin's own cloud functions"},
    };
    EXPECT_EQ(found, expected);
}

TEST(IncludeRulesTest, ARelativeIncludeIsReportedAsWrittenAndAsTheFileItNames)
{
    QTemporaryDir folder;
    const IncludeRules rules(includeFixtureRoot(), includeFixtureMatrix(folder));

    std::set<std::pair<QString, QString>> written;
    for (const auto& violation : rules.check()) {
        if (violation.file == QLatin1String("app/crew/crew_roles.cpp")
            || violation.file == QLatin1String("app/boats/boat_rules.cpp")) {
            written.emplace(violation.include, violation.written);
        }
    }
    // Seen from app/crew, ../boats/boat_rules.h names app/boats/boat_rules.h. boat_screen.h stands
    // here twice because the two files spell it differently.
    const std::set<std::pair<QString, QString>> expected = {
        {"app/boats/boat_rules.h", "\"../boats/boat_rules.h\""},
        {"app/boats/boat_screen.h", "\"../boats/boat_screen.h\""},
        {"app/boats/boat_screen.h", "\"app/boats/boat_screen.h\""},
        {"app/maintenance/service_log.h", "<app/maintenance/service_log.h>"},
    };
    EXPECT_EQ(written, expected);
}

// The before/after figures: core<->boats, boats<->shell and charters<->companies tie; eight
// folder pairs run upward, in ten include lines of nine files (excepted lines counted).
TEST(IncludeRulesTest, CountsFoldersTiedBothWaysAndUpwardEdges)
{
    QTemporaryDir folder;
    const IncludeRules rules(includeFixtureRoot(), includeFixtureMatrix(folder));

    // Crew to boats has two lines in one file, and ui to account one line in each of two files;
    // the other six pairs have one line each, which makes ten. Only crew_roles.cpp holds two of
    // them, hence nine files.
    const auto figures = rules.figures();
    EXPECT_EQ(figures.tiedPairs, 3);
    EXPECT_EQ(figures.upwardEdges, 8);
    EXPECT_EQ(figures.upwardIncludes, 10);
    EXPECT_EQ(figures.upwardFiles, 9);
}

TEST(IncludeRulesTest, AMalformedMatrixLineStopsTheCheck)
{
    // In turn: a line starting with forbid, core ranked twice, names with no < between them, a
    // second order line, and an exception with no colon and reason.
    const char* const badLines[] = {
        "forbid area.widgets area\n",
        "order core < store < core\n",
        "order core store\n",
        "order core < store\norder ui\n",
        "except app/boats/boat.cpp app/core/clock.h\n",
    };
    for (const char* line : badLines) {
        SCOPED_TRACE(line);
        QTemporaryDir folder;
        QFile matrix(folder.filePath(QStringLiteral("bad_matrix.txt")));
        ASSERT_TRUE(matrix.open(QIODevice::WriteOnly));
        matrix.write(line);
        // Closing flushes the buffered line; otherwise the constructor could read an empty file.
        matrix.close();
        EXPECT_THROW(IncludeRules(includeFixtureRoot(), matrix.fileName()), std::runtime_error);
    }
}

} // namespace
} // namespace pelorin
