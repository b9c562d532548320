/*
 * Pins the text keys of the crew permissions: their number, parts of their order, the way back
 * through crewPermissionFromKey, and their match with the check on the cloud side. A new
 * permission therefore needs its key in both places and a new count here.
 */
#include "app/core/crew_permission.h"
#include "cloud/functions/crew_permission_keys.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace pelorin;

TEST(CrewPermissionTest, EachPermissionHasOneKeyThatReadsBackAsItself)
{
    QStringList keys;
    for (CrewPermission permission : crewPermissions()) {
        const QString key = crewPermissionKey(permission);
        keys << key;
        EXPECT_EQ(crewPermissionFromKey(key), permission) << key.toStdString();
    }
    // Equal keys would collapse in the set, so two permissions sharing one would give 34.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 35);
    // The order of every permission map.
    EXPECT_EQ(keys.first(), QStringLiteral("directory.read"));
    EXPECT_EQ(
        keys.mid(1, 4),
        QStringList({"configuration.read", "configuration.create", "configuration.update", "configuration.delete"}));
    // Index 21 is 1 + 5 × 4, which leaves room for directory.read and five blocks of four before
    // this one.
    EXPECT_EQ(keys.mid(21, 4),
              QStringList({"engine_fuel.read", "engine_fuel.create", "engine_fuel.update", "engine_fuel.delete"}));
    EXPECT_EQ(keys.mid(33), QStringList({"documents.download", "data.export"}));
}

TEST(CrewPermissionTest, TextsThatAreNoKeyReadAsNone)
{
    // Matching is exact: case and a trailing space count, and part of a key or a longer text is no
    // key. directory.create reads as none although directory.read exists.
    for (const char* text : {"", "engine_fuel.write", "directory.create", "Documents.read", "documents.read ",
                             "documents", "data.export.all", "finances"}) {
        EXPECT_EQ(crewPermissionFromKey(QString::fromLatin1(text)), std::nullopt) << text;
        EXPECT_FALSE(cloud::isCrewPermissionKey(text)) << text;
    }
}

// The crew function refuses a map with any other key, so it must know every key the client writes.
TEST(CrewPermissionTest, TheClientsKeysAreTheServersKeys)
{
    for (CrewPermission permission : crewPermissions()) {
        const QByteArray key = crewPermissionKey(permission).toLatin1();
        EXPECT_TRUE(cloud::isCrewPermissionKey(std::string_view(key.constData(), std::size_t(key.size()))))
            << key.constData();
    }
    EXPECT_EQ(crewPermissions().size(), 35u);
}
