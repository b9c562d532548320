/*
 * Checks where the application keeps its files and how preferences persist. The fixture gives each
 * test a root folder, under which the paths must fall, so nothing here touches a user's real
 * files. Preferences are one shared instance backed by a file: the tests write through it, then
 * drop or reload it to see what the file really holds.
 */
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/preferences.h"
#include "tests/support/test_environment.h"

#include <QFile>

using namespace pelorin;

class PathsPreferencesTest : public test::TestEnvironment { };

TEST_F(PathsPreferencesTest, EveryFolderLivesUnderTheTestRoot)
{
    for (const QString& path : {AppPaths::localAppData(), AppPaths::documents(), AppPaths::temp(),
                                AppPaths::workingFiles(), AppPaths::preferencesFile()})
        EXPECT_TRUE(path.startsWith(root())) << path.toStdString();
}

TEST_F(PathsPreferencesTest, ConfineRefusesPathsThatLeaveTheFolder)
{
    const QString base = root() + QStringLiteral("/docs");
    EXPECT_EQ(AppPaths::confine(base, QStringLiteral("a/b.pdf")), base + QStringLiteral("/a/b.pdf"));
    EXPECT_EQ(AppPaths::confine(base, QStringLiteral("a/../b.pdf")), base + QStringLiteral("/b.pdf"));
    // a/../../x goes down one folder and up two, so it ends beside the base; a/../b.pdf above goes
    // up no further than it went down and is allowed. The empty path and .. name nothing inside
    // the folder. The last entry is a network path once C++ has read its escapes.
    for (const char* bad : {"../x", "a/../../x", "/etc/passwd", "", "..", "\\\\server\\share"})
        EXPECT_THROW(AppPaths::confine(base, QString::fromUtf8(bad)), ArgumentError) << bad;
}

TEST_F(PathsPreferencesTest, ValuesKeepTheirKindAndSurviveAReload)
{
    auto& prefs = Preferences::instance();
    prefs.setString(QStringLiteral("app_language"), QStringLiteral("el"));
    // The equals sign and the slash have meanings of their own in a settings file, as separators
    // of value and group, so these keys must be escaped on writing and restored on reading.
    prefs.setBool(QStringLiteral("restored_abc="), true);
    prefs.setInt(QStringLiteral("default_boat_x/y"), 42);
    prefs.setString(QStringLiteral("draft"), QStringLiteral("Καλημέρα, \"κόσμε\"\n"));

    // Drops the instance, so the values below must come from the file. The earlier reference is
    // not used past this point.
    Preferences::resetForTesting();
    auto& again = Preferences::instance();
    EXPECT_EQ(again.getString(QStringLiteral("app_language")), QStringLiteral("el"));
    EXPECT_EQ(again.getBool(QStringLiteral("restored_abc=")), true);
    EXPECT_EQ(again.getInt(QStringLiteral("default_boat_x/y")), 42);
    EXPECT_EQ(again.getString(QStringLiteral("draft")), QStringLiteral("Καλημέρα, \"κόσμε\"\n"));
    EXPECT_FALSE(again.getString(QStringLiteral("missing")).has_value());
    EXPECT_TRUE(again.keys().contains(QStringLiteral("default_boat_x/y")));

    again.remove(QStringLiteral("app_language"));
    EXPECT_FALSE(again.contains(QStringLiteral("app_language")));
}

TEST_F(PathsPreferencesTest, AReloadSeesWhatAnotherWriterPutInTheFile)
{
    auto& prefs = Preferences::instance();
    prefs.setString(QStringLiteral("shared"), QStringLiteral("mine"));
    prefs.setString(QStringLiteral("dropped"), QStringLiteral("mine"));
    {
        // Another process rewriting the file.
        QFile file(AppPaths::preferencesFile());
        // Truncating removes the dropped key along with the old values. The file closes at the end
        // of this block, so its contents are written out before the reload.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\nshared=theirs\nadded=theirs too\n");
    }
    prefs.reload();
    EXPECT_EQ(prefs.getString(QStringLiteral("shared")), QStringLiteral("theirs"));
    EXPECT_EQ(prefs.getString(QStringLiteral("added")), QStringLiteral("theirs too"));
    // A reload replaces what memory held and does not merge with it: a key gone from the file is
    // gone here too.
    EXPECT_FALSE(prefs.contains(QStringLiteral("dropped")));
}
