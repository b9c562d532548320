/*
 * Checks the plain lookups behind the crew screens: labels for roles, positions and permission
 * keys, the copying of shared rows, and the default permission maps for roles and titles. Most
 * tests are tables of inputs and expected texts, run in Greek and English where a label is asked
 * for, with SCOPED_TRACE naming the failing row. The permission tests build the expected key order
 * from the functions' own lists and compare each default map with it, then tie the modules and
 * actions to the shared boat schema. No server, screen or signed-in user takes part.
 */
#include "app/core/crew_permission.h"
#include "app/core/errors.h"
#include "app/crew/crew_roles.h"
#include "app/crew/crew_title_labels.h"
#include "app/crew/shared_rows.h"
#include "app/sharing/shared_boat_schema.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The granted keys of a permission map, in map order.
QString grantedKeys(const JsonValue& map)
{
    QStringList granted;
    for (const auto& [key, value] : map.members()) {
        // Counts a key only when its value equals the JSON boolean true. A key present with false
        // is left out, which lets one short string stand for a whole map in the comparisons below.
        if (value == JsonValue(true))
            granted << key;
    }
    return granted.join(QLatin1Char(' '));
}

} // namespace

TEST(RoleLabelTest, NamesOwnerCaptainAndEveryOtherRoleAsCrew)
{
    // The rows pin an exact, case-sensitive match: "owner" gives the owner's label, while "OWNER"
    // falls through to the crew label like any role the function does not know.
    const struct {
        const char* role;
        const char* greek;
        const char* english;
    } rows[] = {
        {"owner", "Ιδιοκτήτης", "Owner"},     {"captain", "Καπετάνιος", "Captain"},
        {"crew", "Πλήρωμα / Ναύτης", "Crew"}, {"OWNER", "Πλήρωμα / Ναύτης", "Crew"},
        {"", "Πλήρωμα / Ναύτης", "Crew"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.role);
        // The Greek literals are UTF-8 bytes, so they go through fromUtf8; fromLatin1 would turn
        // each byte into a character of its own and no row would match.
        EXPECT_EQ(roleLabel(QString::fromUtf8(row.role), QStringLiteral("el")), QString::fromUtf8(row.greek));
        EXPECT_EQ(roleLabel(QString::fromUtf8(row.role), QStringLiteral("en")), QString::fromUtf8(row.english));
    }
}

TEST(SharedRowsTest, CopiesEveryObjectOfAListAndRefusesAnythingElse)
{
    // The two ids differ in type, a string and a number, because a row is only required to be an
    // object; what its fields hold is not judged here.
    const JsonValue list = JsonValue::parse(R"([{"id":"w1","owner":true},{"id":2,"name":"Δελφίνι"}])");
    const std::vector<JsonValue> rows = sharedRows(list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].serialize(), QByteArray(R"({"id":"w1","owner":true})"));
    EXPECT_EQ(rows[1].value(QStringLiteral("name")).toString(), QStringLiteral("Δελφίνι"));
    EXPECT_TRUE(sharedRows(JsonValue::array()).empty());

    // In the third text the first element is a good object and the second a string. It still
    // throws, so one bad element refuses the whole list instead of yielding the rows before it.
    for (const char* refused : {R"({"boats":[]})", "null", R"([{"id":"w1"},"w2"])", "[[]]"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(sharedRows(JsonValue::parse(refused)), FormatError);
    }
}

TEST(CrewPermissionDefaultsTest, RolesAndTitlesGrantTheirModulesOnly)
{
    // What the roles other than captain get by default. The role "Captain" is expected to get just
    // this too, since the match is case-sensitive and a near miss must not widen the rights.
    const char* maintenanceOnly = "maintenance.read maintenance.create maintenance.update";
    // The captain role and the captain title are separate tables with different grants: the role
    // has medical and expenses, the title has configuration and inventory instead. A change to one
    // must not be copied blindly to the other.
    const struct {
        const char* label;
        JsonValue map;
        const char* granted;
    } rows[] = {
        {"role captain", crewRoleDefaults(QStringLiteral("captain")),
         "maintenance.read maintenance.create maintenance.update documents.read documents.create documents.update"
         " medical.read medical.create medical.update engine_fuel.read engine_fuel.create engine_fuel.update"
         " expenses.read expenses.create expenses.update"},
        {"role owner", crewRoleDefaults(QStringLiteral("owner")), maintenanceOnly},
        {"role crew", crewRoleDefaults(QStringLiteral("crew")), maintenanceOnly},
        {"role empty", crewRoleDefaults(QString()), maintenanceOnly},
        {"role Captain", crewRoleDefaults(QStringLiteral("Captain")), maintenanceOnly},
        {"title captain", crewTitleDefaults(QStringLiteral("captain")),
         "configuration.read configuration.create configuration.update inventory.read inventory.create inventory.update"
         " maintenance.read maintenance.create maintenance.update documents.read documents.create documents.update"
         " engine_fuel.read engine_fuel.create engine_fuel.update"},
        {"title hostess", crewTitleDefaults(QStringLiteral("hostess")),
         "inventory.read inventory.create inventory.update maintenance.read maintenance.create maintenance.update"
         " medical.read medical.create medical.update"},
        {"title chef", crewTitleDefaults(QStringLiteral("chef")),
         "inventory.read inventory.create inventory.update maintenance.read maintenance.create maintenance.update"},
        {"title medic", crewTitleDefaults(QStringLiteral("medic")), ""},
        {"title other", crewTitleDefaults(QStringLiteral("other")), ""},
        {"title unknown", crewTitleDefaults(QStringLiteral("navigator")), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // One string comparison checks both sides: a missing grant, an extra grant and a changed
        // key order all make the texts differ.
        EXPECT_EQ(grantedKeys(row.map), QString::fromLatin1(row.granted));
    }
}

TEST(CrewPermissionDefaultsTest, EveryMapIsAFreshMapOfAllThirtyFiveKeysInOrder)
{
    QStringList order;
    for (const CrewPermission permission : crewPermissions())
        order << crewPermissionKey(permission);
    std::vector<std::pair<QString, JsonValue>> maps;
    for (const char* role : {"owner", "captain", "crew", ""})
        maps.emplace_back(QStringLiteral("role ") + QString::fromLatin1(role),
                          crewRoleDefaults(QString::fromLatin1(role)));
    // The titles come from the label table, so a title added there is covered here without
    // touching the test.
    for (const CrewTitleLabel& title : crewTitleLabels())
        maps.emplace_back(QStringLiteral("title ") + title.id, crewTitleDefaults(title.id));
    for (const auto& [label, map] : maps) {
        SCOPED_TRACE(label.toStdString());
        // Stops the test on a mismatch, because first() and last() below need a list that is not
        // empty. Keys that are not granted must be present as well, not left out.
        ASSERT_EQ(map.keys(), order);
        EXPECT_EQ(map.keys().first(), QStringLiteral("directory.read"));
        EXPECT_EQ(map.keys().last(), QStringLiteral("data.export"));
        for (const auto& [key, value] : map.members())
            EXPECT_TRUE(value.isBool()) << key.toStdString();
        // The two keys outside the module and action scheme are off in each default map, the
        // captain's included, so they have to be given by hand.
        EXPECT_FALSE(map.value(QStringLiteral("documents.download")).toBool());
        EXPECT_FALSE(map.value(QStringLiteral("data.export")).toBool());
    }
    // The caller owns the map it gets: changing it changes no later answer.
    JsonValue first = crewRoleDefaults(QStringLiteral("crew"));
    // Alters the returned copy and asks again. If the function handed out a shared map, the second
    // answer would carry finances.delete and rights would leak from one member's form to the next.
    first.insert(QStringLiteral("finances.delete"), true);
    EXPECT_FALSE(crewRoleDefaults(QStringLiteral("crew")).value(QStringLiteral("finances.delete")).toBool());
}

TEST(CrewPermissionDefaultsTest, TheModulesAndActionsAreTheSharedSchemasAndMakeTheKeys)
{
    QStringList modules;
    for (const CrewPermissionPart& module : crewPermissionModules())
        modules << module.key;
    QStringList actions;
    for (const CrewPermissionPart& action : crewPermissionActions())
        actions << action.key;
    // Compares the lists in order, not as sets, so a reordering on either side fails as well.
    EXPECT_EQ(modules, sharedBoatSchema().moduleKeys());
    EXPECT_EQ(actions, sharedBoatSchema().actionKeys());

    QStringList keys{QStringLiteral("directory.read")};
    // Skips the first module, directory, which has a read key only and is already in the list. The
    // others take each action in turn, module by module, for example maintenance.read before
    // maintenance.create.
    for (const QString& module : modules.mid(1)) {
        for (const QString& action : actions)
            keys << module + QLatin1Char('.') + action;
    }
    keys << QStringLiteral("documents.download") << QStringLiteral("data.export");
    QStringList order;
    for (const CrewPermission permission : crewPermissions())
        order << crewPermissionKey(permission);
    EXPECT_EQ(keys, order);
}

TEST(CrewPositionLabelTest, NamesTheOwnerTheCustomTitleOrTheTitle)
{
    // The rows fix the precedence: the role "owner" beats any title, then a custom title counts
    // when the title is "other" or null, then the title's own label. The custom text is trimmed,
    // and one of blanks only falls back to the general label. An unknown title such as "pilot"
    // ignores the custom text.
    const struct {
        const char* record;
        const char* greek;
        const char* english;
    } rows[] = {
        {R"({"role":"owner","crewTitle":"chef"})", "Ιδιοκτήτης", "Owner"},
        {R"({"role":"crew","crewTitle":"chef"})", "Μάγειρας", "Chef"},
        {R"({"role":"captain","crewTitle":"other","customCrewTitle":"  Navigator  "})", "Navigator", "Navigator"},
        {R"({"crewTitle":"other","customCrewTitle":"   "})", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other / Custom title"},
        {R"({})", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other / Custom title"},
        {R"({"crewTitle":null,"customCrewTitle":"Cook"})", "Cook", "Cook"},
        {R"({"crewTitle":"pilot","customCrewTitle":"Pilot"})", "Άλλο / Προσαρμοσμένη ειδικότητα",
         "Other / Custom title"},
        {R"({"role":"OWNER","crewTitle":"eto"})", "Ηλεκτρολόγος / Ηλεκτρονικός", "ETO / Electrician"},
        {R"({"crewTitle":7})", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other / Custom title"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        const JsonValue record = JsonValue::parse(row.record);
        EXPECT_EQ(crewPositionLabel(record, QStringLiteral("el")), QString::fromUtf8(row.greek));
        EXPECT_EQ(crewPositionLabel(record, QStringLiteral("en")), QString::fromUtf8(row.english));
    }
}

TEST(PermissionLabelTest, JoinsModuleAndActionAndLeavesAnythingElseAsItIs)
{
    // A key with an unknown module, an unknown action or no dot comes back unchanged. With more
    // than two parts the first and the last decide: "inventory.extra.update" reads as inventory
    // plus update.
    const struct {
        const char* key;
        const char* greek;
        const char* english;
    } rows[] = {
        {"directory.read", "Τοπικές Υπηρεσίες: Προβολή", "Marine Services: View"},
        {"engine_fuel.delete", "Ώρες μηχανών & καύσιμα: Διαγραφή", "Engine hours & fuel: Delete"},
        {"documents.download", "Λήψη εγγράφων", "Download documents"},
        {"data.export", "Εξαγωγή δεδομένων", "Data export"},
        {"finances.approve", "finances.approve", "finances.approve"},
        {"boats.read", "boats.read", "boats.read"},
        {"maintenance", "maintenance", "maintenance"},
        {"inventory.extra.update", "Αποθήκη & ανταλλακτικά: Επεξεργασία", "Inventory & spares: Edit"},
        {"Documents.read", "Documents.read", "Documents.read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(permissionLabel(QString::fromLatin1(row.key), QStringLiteral("el")), QString::fromUtf8(row.greek));
        EXPECT_EQ(permissionLabel(QString::fromLatin1(row.key), QStringLiteral("en")), QString::fromUtf8(row.english));
    }
}
