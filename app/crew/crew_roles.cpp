/*
 * Holds the tables of permission modules and actions and derives default permission maps and
 * display labels from them. Both kinds of defaults, by role and by title, go through crewRolesMap,
 * which walks the full key list and asks a small rule about each module and action. A map
 * therefore names the refused keys too, as false. Labels are looked up in the same tables, so a
 * new module needs its row there before its keys can be granted or shown by name.
 */
#include "app/crew/crew_roles.h"

#include "app/core/crew_permission.h"
#include "app/core/texts.h"
#include "app/crew/crew_title_labels.h"

#include <QSet>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace pelorin {

namespace {

std::vector<CrewPermissionPart> crewRolesParts(std::initializer_list<std::array<const char*, 3>> rows)
{
    std::vector<CrewPermissionPart> parts;
    for (const auto& row : rows)
        parts.push_back({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
    return parts;
}

// The pointer leads into the vector passed in, here one of the two static tables, which stay
// unchanged once built. Null means no exact, case-sensitive match.
const CrewPermissionPart* crewRolesFind(const std::vector<CrewPermissionPart>& parts, const QString& key)
{
    for (const CrewPermissionPart& part : parts) {
        if (part.key == key)
            return &part;
    }
    return nullptr;
}

// Module and action of one of the 33 module keys; none for the two extra keys.
std::optional<std::pair<QString, QString>> crewRolesModuleAction(const QString& key)
{
    // "engine_fuel.update" splits at index 11 into engine_fuel and update. "documents.download"
    // has a dot too, but download is not among the four actions, so it gives none. Without a dot
    // the result is none as well.
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    const QString action = key.mid(dot + 1);
    if (dot < 0 || !crewRolesFind(crewPermissionActions(), action))
        return std::nullopt;
    return std::pair(key.left(dot), action);
}

// A map of every key in order, each granted when grants(module, action) says so.
template <typename Grants> JsonValue crewRolesMap(Grants grants)
{
    JsonValue map = JsonValue::object();
    for (const CrewPermission permission : crewPermissions()) {
        const QString key = crewPermissionKey(permission);
        const auto moduleAction = crewRolesModuleAction(key);
        // A key without a module action is stored as false before the rule is asked, so no default
        // can open a download or an export.
        map.insert(key, moduleAction && grants(moduleAction->first, moduleAction->second));
    }
    return map;
}

// Despite the name this also passes read and create: it refuses delete and nothing else.
bool crewRolesEditAction(const QString& action)
{
    return action != QLatin1String("delete");
}

} // namespace

const std::vector<CrewPermissionPart>& crewPermissionModules()
{
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid.
    static const std::vector<CrewPermissionPart> modules = crewRolesParts({
        {"directory", "Τοπικές Υπηρεσίες", "Marine Services"},
        {"configuration", "Ρυθμίσεις σκάφους", "Boat settings"},
        {"inventory", "Αποθήκη & ανταλλακτικά", "Inventory & spares"},
        {"maintenance", "Συντήρηση & εργασίες", "Maintenance & tasks"},
        {"documents", "Έγγραφα, ασφάλεια & επικοινωνίες", "Documents, safety & communications"},
        {"medical", "Φαρμακείο", "Medical kit"},
        {"engine_fuel", "Ώρες μηχανών & καύσιμα", "Engine hours & fuel"},
        {"expenses", "Έξοδα σκάφους", "Boat expenses"},
        {"finances", "Ναυλώσεις & οικονομικά", "Charters & finances"},
    });
    return modules;
}

const std::vector<CrewPermissionPart>& crewPermissionActions()
{
    static const std::vector<CrewPermissionPart> actions = crewRolesParts({
        {"read", "Προβολή", "View"},
        {"create", "Προσθήκη", "Add"},
        {"update", "Επεξεργασία", "Edit"},
        {"delete", "Διαγραφή", "Delete"},
    });
    return actions;
}

QString roleLabel(const QString& role, const QString& language)
{
    if (role == QLatin1String("owner"))
        return pickText(language, "Ιδιοκτήτης", "Owner");
    if (role == QLatin1String("captain"))
        return pickText(language, "Καπετάνιος", "Captain");
    return pickText(language, "Πλήρωμα / Ναύτης", "Crew");
}

JsonValue crewRoleDefaults(const QString& role)
{
    if (role == QLatin1String("captain")) {
        // Five modules with read, create and update each make 15 granted keys out of 35.
        static const QSet<QString> captainModules = {QStringLiteral("maintenance"), QStringLiteral("documents"),
                                                     QStringLiteral("medical"), QStringLiteral("engine_fuel"),
                                                     QStringLiteral("expenses")};
        return crewRolesMap([](const QString& module, const QString& action) {
            return captainModules.contains(module) && crewRolesEditAction(action);
        });
    }
    // Reached by any role other than the exact text "captain", "owner" included: three granted
    // keys, all of maintenance.
    return crewRolesMap([](const QString& module, const QString& action) {
        return module == QLatin1String("maintenance") && crewRolesEditAction(action);
    });
}

JsonValue crewTitleDefaults(const QString& titleId)
{
    // These are titles, not roles: the captain title has inventory and configuration where the
    // captain role has medical and expenses.
    static const std::vector<std::pair<QString, QSet<QString>>> titleModules = {
        {QStringLiteral("captain"), {"documents", "maintenance", "inventory", "engine_fuel", "configuration"}},
        {QStringLiteral("skipper"), {"documents", "maintenance", "engine_fuel"}},
        {QStringLiteral("first_officer"), {"documents", "maintenance", "inventory"}},
        {QStringLiteral("chief_engineer"), {"maintenance", "inventory", "engine_fuel"}},
        {QStringLiteral("hostess"), {"medical", "inventory", "maintenance"}},
        {QStringLiteral("chef"), {"inventory", "maintenance"}},
        {QStringLiteral("bosun"), {"maintenance", "inventory"}},
        {QStringLiteral("deckhand"), {"maintenance", "inventory"}},
    };
    // Stays empty for a title not in the table, and then every key in the map is false.
    QSet<QString> modules;
    for (const auto& [id, granted] : titleModules) {
        if (id == titleId)
            modules = granted;
    }
    // No title lists directory at present; the test keeps it refused even if a row should come to
    // name it.
    return crewRolesMap([&modules](const QString& module, const QString& action) {
        return module != QLatin1String("directory") && modules.contains(module) && crewRolesEditAction(action);
    });
}

QString crewPositionLabel(const JsonValue& record, const QString& language)
{
    if (record.value(QStringLiteral("role")) == JsonValue("owner"))
        return pickText(language, "Ιδιοκτήτης", "Owner");
    const JsonValue title = record.value(QStringLiteral("crewTitle"));
    // A null title counts as "other" and may show its custom text. A value of another kind, such
    // as a number, becomes an empty id: it skips the custom text and ends at the plain label of
    // "other".
    const QString titleId = title.isString() ? title.toString() : title.isNull() ? QStringLiteral("other") : QString();
    if (titleId == QLatin1String("other")) {
        const JsonValue custom = record.value(QStringLiteral("customCrewTitle"));
        const QString text = custom.isString() ? custom.toString().trimmed() : QString();
        if (!text.isEmpty())
            return text;
    }
    // The second lookup is used without a test, so the label table has to keep its "other" entry.
    const CrewTitleLabel* label = findCrewTitleLabel(titleId);
    if (!label)
        label = findCrewTitleLabel(QStringLiteral("other"));
    return pickText(language, label->greek, label->english);
}

QString permissionLabel(const QString& key, const QString& language)
{
    // The two extra keys come first, since the table lookup below would find no action for them
    // and return the raw key.
    if (key == QLatin1String("data.export"))
        return pickText(language, "Εξαγωγή δεδομένων", "Data export");
    if (key == QLatin1String("documents.download"))
        return pickText(language, "Λήψη εγγράφων", "Download documents");
    // Splitting gives at least one piece even for an empty key, so first and last have something
    // to return. In English "medical.read" becomes "Medical kit: View", while "medical" alone
    // finds a module but no action and comes back as it is.
    const QStringList pieces = key.split(QLatin1Char('.'));
    const CrewPermissionPart* module = crewRolesFind(crewPermissionModules(), pieces.first());
    const CrewPermissionPart* action = crewRolesFind(crewPermissionActions(), pieces.last());
    if (!module || !action)
        return key;
    return pickText(language, module->greek, module->english) + QStringLiteral(": ")
        + pickText(language, action->greek, action->english);
}

} // namespace pelorin
