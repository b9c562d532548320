/*
 * Sorts planned services into the nested cards of the tabs, working almost wholly from the text of
 * their keys. A service passes isVisible, groupKey turns it into a group key, groups gathers
 * services under those keys and orders them, and sections places each group under a section and a
 * parent unit. The functions share fixed tables and keep no other state. Many tests are prefix
 * matches whose order matters, because hydraulic systems, tenders, batteries and engines have
 * overlapping key beginnings.
 */
#include "app/equipment_services/service_grouping.h"

#include "app/core/texts.h"
#include "app/equipment_services/equipment_identities.h"
#include "app/equipment_services/equipment_keys.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace pelorin {

namespace {

const QStringList& groupOrder()
{
    // Built once, on the first call. A key's position is its rank in groupBefore, so moving an
    // entry moves its card, and a key left out sorts behind every listed one.
    static const QStringList order = [] {
        QStringList keys{"port", "starboard",           "center",      "engine_4",      "engine_5", "gen1", "gen2",
                         "gen3", "cat_anchor_windlass", "cat_starter", "cat_alternator"};
        // Adds starter_port, alternator_port, starter_starboard and so on, so each engine's
        // starter is directly followed by its own alternator.
        for (const char* unit : {"port", "starboard", "center", "engine_4", "engine_5"})
            keys << QStringLiteral("starter_") + unit << QStringLiteral("alternator_") + unit;
        keys << "cat_watermaker"
             << "cat_ac"
             << "cat_thruster"
             << "battery_vhf"
             << "battery_engine_center"
             << "battery_engine_port"
             << "battery_engine_starboard"
             << "battery_engine_4"
             << "battery_engine_5"
             << "battery_gen1"
             << "battery_gen2"
             << "battery_bow_thruster"
             << "battery_stern_thruster"
             << "battery_house"
             << "hydraulic_gangway"
             << "hydraulic_platform"
             << "tender_crane"
             << "tender_davits"
             << "hydraulic_power_unit"
             << "hydraulic_steering"
             << "trim_tabs"
             << "stabilizers"
             << "hydraulic_windlasses"
             << "powered_winches"
             << "tender_garage_door"
             << "folding_balconies"
             << "cat_custom";
        return keys;
    }();
    return order;
}

struct KeyLabel {
    const char* key;
    const char* greek;
    const char* english;
};

// Also the membership test for hydraulic keys. Adding a row gives a key its title, sends it to
// other_systems in sectionFor and stops a key beginning with "tender_" from counting as a tender.
constexpr KeyLabel hydraulicLabels[] = {
    {"hydraulic_gangway", "ΥΔΡΑΥΛΙΚΗ ΠΑΣΑΡΕΛΑ", "HYDRAULIC GANGWAY"},
    {"hydraulic_platform", "ΥΔΡΑΥΛΙΚΗ ΠΛΑΤΦΟΡΜΑ", "HYDRAULIC PLATFORM"},
    {"tender_crane", "ΓΕΡΑΝΟΣ TENDER", "TENDER CRANE"},
    {"tender_davits", "DAVITS", "DAVITS"},
    {"hydraulic_power_unit", "ΥΔΡΑΥΛΙΚΗ ΜΟΝΑΔΑ", "POWER UNIT"},
    {"hydraulic_steering", "ΥΔΡΑΥΛΙΚΟ ΤΙΜΟΝΙ", "HYDRAULIC STEERING"},
    {"trim_tabs", "TRIM TABS", "TRIM TABS"},
    {"stabilizers", "ΣΤΑΘΕΡΟΠΟΙΗΤΕΣ", "STABILIZERS"},
    {"hydraulic_windlasses", "ΕΡΓΑΤΕΣ / ΒΑΡΟΥΛΚΑ", "WINDLASSES"},
    {"powered_winches", "ΒΙΝΤΣΙΑ ΙΣΤΙΩΝ", "POWERED WINCHES"},
    {"tender_garage_door", "ΠΟΡΤΑ ΓΚΑΡΑΖ", "GARAGE DOOR"},
    {"folding_balconies", "ΑΝΑΔΙΠΛΟΥΜΕΝΑ ΜΠΑΛΚΟΝΙΑ", "FOLDING BALCONIES"},
};

// Exact titles for the batteries known by name. Outboard batteries have no row here, since
// batterySubLabel builds their title from the number in the key.
constexpr KeyLabel batteryLabels[] = {
    {"battery_vhf", "🔋 ΜΠΑΤΑΡΙΑ VHF", "🔋 VHF BATTERY"},
    {"battery_engine_center", "🔋 ΜΠΑΤΑΡΙΑ ΜΗΧΑΝΗΣ", "🔋 ENGINE BATTERY"},
    {"battery_engine_port", "🔋 ΜΠΑΤΑΡΙΑ ΑΡΙΣΤΕΡΗΣ ΜΗΧΑΝΗΣ", "🔋 PORT ENGINE BATTERY"},
    {"battery_engine_starboard", "🔋 ΜΠΑΤΑΡΙΑ ΔΕΞΙΑΣ ΜΗΧΑΝΗΣ", "🔋 STARBOARD ENGINE BATTERY"},
    {"battery_engine_4", "🔋 ΜΠΑΤΑΡΙΑ ΜΗΧΑΝΗΣ 4", "🔋 ENGINE 4 BATTERY"},
    {"battery_engine_5", "🔋 ΜΠΑΤΑΡΙΑ ΜΗΧΑΝΗΣ 5", "🔋 ENGINE 5 BATTERY"},
    {"battery_gen1", "🔋 ΜΠΑΤΑΡΙΑ ΓΕΝΝΗΤΡΙΑΣ 1", "🔋 GENERATOR 1 BATTERY"},
    {"battery_gen2", "🔋 ΜΠΑΤΑΡΙΑ ΓΕΝΝΗΤΡΙΑΣ 2", "🔋 GENERATOR 2 BATTERY"},
    {"battery_bow_thruster", "🔋 ΜΠΑΤΑΡΙΑ BOW THRUSTER", "🔋 BOW THRUSTER BATTERY"},
    {"battery_stern_thruster", "🔋 ΜΠΑΤΑΡΙΑ STERN THRUSTER", "🔋 STERN THRUSTER BATTERY"},
    {"battery_house", "🔋 ΜΠΑΤΑΡΙΕΣ SERVICE / HOUSE", "🔋 SERVICE / HOUSE BATTERIES"},
};

// Taking the array by reference lets one function serve both tables, with the length deduced. The
// result points into a constant table and so stays valid; nullptr means no row, which callers also
// use as a plain membership test.
template <std::size_t N> const KeyLabel* findLabel(const KeyLabel (&table)[N], const QString& key)
{
    for (const KeyLabel& entry : table)
        if (key == QLatin1String(entry.key))
            return &entry;
    return nullptr;
}

bool startsWithAny(const QString& key, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* prefix) { return key.startsWith(QLatin1String(prefix)); });
}

// The unit number of a key such as "battery_gen2_check" after the given prefix; 0 when absent.
int unitNumber(const QString& key, const QString& prefix)
{
    // The underscore after the digits is required: "battery_gen2_check" leaves "2_check" and gives
    // 2, while "battery_gen2" leaves "2" and gives 0.
    static const QRegularExpression digitsThenUnderscore("^(\\d+)_");
    if (!key.startsWith(prefix))
        return 0;
    const auto match = digitsThenUnderscore.match(QStringView(key).mid(prefix.size()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int outboardNumber(const QString& engineKey)
{
    // Anchored at both ends, unlike the pattern in unitNumber, because an engine key has no task
    // ending: "outboard_2" gives 2 and "outboard_2_check" gives 0.
    static const QRegularExpression outboard("^outboard_(\\d+)$");
    const auto match = outboard.match(engineKey);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool isTenderUnit(const QString& key)
{
    // Without the second test "tender_crane" would count as a tender, and a boat with one tender
    // and a crane would no longer have its outboards nested under that tender in sections.
    return key.startsWith(QLatin1String("tender_")) && !ServiceGrouping::isHydraulicSubKey(key);
}

// The outboard an outboard battery belongs to; any other key unchanged.
QString tenderSectionUnit(const QString& groupKey)
{
    if (groupKey.startsWith(QLatin1String("battery_outboard_")))
        return groupKey.mid(QStringLiteral("battery_").size());
    return groupKey;
}

// Tenders section: tender units first, then the rest, each part in text order; an outboard's
// battery follows the outboard's own group.
bool tenderBefore(const QString& a, const QString& b)
{
    // Both keys are compared by the unit they belong to, so "battery_outboard_1" is placed as if
    // it were "outboard_1".
    const QString aUnit = tenderSectionUnit(a);
    const QString bUnit = tenderSectionUnit(b);
    const bool aTender = isTenderUnit(aUnit);
    if (aTender != isTenderUnit(bUnit))
        return aTender;
    if (aUnit != bUnit)
        return aUnit < bUnit;
    // Here both keys belong to the same unit, and the unit's own group goes first. With a =
    // "outboard_1" and b = "battery_outboard_1" the result is true, and swapped it is false. Two
    // equal keys give false, which the sort requires of its comparison.
    return a == aUnit && b != bUnit;
}

} // namespace

bool ServiceGrouping::isVisible(const PlannedService& service, const QStringList& categories,
                                const JsonValue& identities)
{
    // A service without a category counts as "custom". groupKey uses the same default, and the two
    // must agree for a service to be filtered and grouped as the same kind.
    const QString category = service.category.value_or(QStringLiteral("custom"));
    if (!categories.contains(category))
        return false;
    const QString& serviceKey = service.serviceKey;
    // Keys with this beginning stay hidden even when their category is among those asked for.
    if (serviceKey.startsWith(QLatin1String("tender_general_yearly_")))
        return false;
    // A result of 0 means the key names no numbered generator battery, so the check is skipped.
    // "battery_gen1_check" gives 1 and is shown if the identities say that generator 1 has a
    // battery.
    if (const int generator = unitNumber(serviceKey, "battery_gen"))
        if (!EquipmentIdentities::generatorHasBattery(identities, generator))
            return false;
    if (const int outboard = unitNumber(serviceKey, "battery_outboard_"))
        if (!EquipmentIdentities::outboardHasBattery(identities, outboard))
            return false;
    // Starters and alternators need an engine key to be shown, and one made of blanks counts as
    // missing. Outboard keys are then checked against the identities; other engine keys pass
    // without a further check.
    if (category == QLatin1String("starter") || category == QLatin1String("alternator")) {
        const QString engineKey = service.engineKey.value_or(QString()).trimmed();
        if (engineKey.isEmpty())
            return false;
        if (engineKey.startsWith(QLatin1String("outboard_"))) {
            const int outboard = outboardNumber(engineKey);
            return category == QLatin1String("starter")
                ? EquipmentIdentities::outboardHasStarter(identities, outboard)
                : EquipmentIdentities::outboardHasAlternator(identities, outboard);
        }
    }
    return true;
}

QString ServiceGrouping::groupKey(const PlannedService& service)
{
    const QString category = service.category.value_or(QStringLiteral("custom"));
    const QString& serviceKey = service.serviceKey;
    const QString engineKey = service.engineKey.value_or(QString());
    if (category == QLatin1String("hydraulic")) {
        // Tested before the general cut below, so that every power unit task shares one group. A
        // key such as "hydraulic_power_unit_oil_filter" would otherwise be cut to
        // "hydraulic_power_unit_oil" and get a card of its own.
        if (serviceKey.startsWith(QLatin1String("hydraulic_power_unit")))
            return QStringLiteral("hydraulic_power_unit");
        // Drops the last word as the task name: "trim_tabs_check" becomes "trim_tabs". This relies
        // on the task being a single word; a key without an underscore is used whole.
        const qsizetype lastUnderscore = serviceKey.lastIndexOf('_');
        return lastUnderscore < 0 ? serviceKey : serviceKey.left(lastUnderscore);
    }
    // Category and engine together form the key, so "starter" on "port" gives "starter_port",
    // apart from the engine's own group "port". Without an engine key the last line of the
    // function gives "cat_starter".
    if ((category == QLatin1String("starter") || category == QLatin1String("alternator")) && !engineKey.isEmpty())
        return category + "_" + engineKey;
    // Batteries are grouped by service key, whatever engine key they carry. "battery_gen1_check"
    // and "battery_gen1_replace" both become "battery_gen1" and share a card, while a key with
    // another ending forms its own group.
    if (category == QLatin1String("battery")) {
        for (const char* ending : {"_check", "_replace"})
            if (serviceKey.endsWith(QLatin1String(ending)))
                return serviceKey.chopped(qsizetype(qstrlen(ending)));
        return serviceKey;
    }
    return engineKey.isEmpty() ? "cat_" + category : engineKey;
}

bool ServiceGrouping::groupBefore(const QString& a, const QString& b)
{
    // An index of -1 marks a key outside the fixed order. "outboard_1" is not listed, so it sorts
    // behind "cat_custom", the last listed key, and is compared as text with other unlisted keys.
    const qsizetype aIndex = groupOrder().indexOf(a);
    const qsizetype bIndex = groupOrder().indexOf(b);
    if (aIndex >= 0 && bIndex >= 0)
        return aIndex < bIndex;
    if (aIndex >= 0 || bIndex >= 0)
        return aIndex >= 0;
    return a < b;
}

QString ServiceGrouping::sectionFor(const QString& groupKey)
{
    if (isHydraulicSubKey(groupKey))
        return QStringLiteral("other_systems");
    // The three named engines are matched whole because their keys have no common beginning, while
    // numbered ones such as "engine_4" fall under the "engine_" prefix.
    if (groupKey == QLatin1String("port") || groupKey == QLatin1String("starboard")
        || groupKey == QLatin1String("center")
        || startsWithAny(groupKey,
                         {"engine_", "starter_port", "starter_starboard", "starter_center", "starter_engine_",
                          "alternator_port", "alternator_starboard", "alternator_center", "alternator_engine_",
                          "battery_engine_"}))
        return QStringLiteral("main_engines");
    if (startsWithAny(groupKey, {"gen", "starter_gen", "alternator_gen", "battery_gen"}))
        return QStringLiteral("generators");
    if (startsWithAny(groupKey,
                      {"tender_", "outboard_", "starter_outboard_", "alternator_outboard_", "battery_outboard_"}))
        return QStringLiteral("tenders");
    // Takes whatever matched no earlier test, such as "cat_watermaker" or "battery_house", so
    // every key has a section.
    return QStringLiteral("other_systems");
}

QString ServiceGrouping::parentFor(const QString& groupKey)
{
    // "starter_engine_4" becomes "engine_4" and "alternator_gen1" becomes "gen1", the keys that
    // the units' own groups use.
    for (const char* prefix : {"starter_", "alternator_"})
        if (groupKey.startsWith(QLatin1String(prefix)))
            return groupKey.mid(qsizetype(qstrlen(prefix)));
    // Battery keys put "engine_" before named engines too, but the engines' own keys do not.
    // "battery_engine_port" must therefore give "port", while "battery_engine_4" gives "engine_4";
    // otherwise the battery would form a separate parent.
    if (groupKey.startsWith(QLatin1String("battery_engine_"))) {
        const QString unit = groupKey.mid(QStringLiteral("battery_engine_").size());
        const bool named = unit == QLatin1String("port") || unit == QLatin1String("starboard")
            || unit == QLatin1String("center");
        return named ? unit : "engine_" + unit;
    }
    if (groupKey.startsWith(QLatin1String("battery_gen")))
        return groupKey.mid(QStringLiteral("battery_").size());
    return groupKey;
}

QString ServiceGrouping::sectionLabel(const QString& section, const QString& language)
{
    if (section == QLatin1String("main_engines"))
        return pickText(language, "ΚΥΡΙΕΣ ΜΗΧΑΝΕΣ", "MAIN ENGINES");
    if (section == QLatin1String("generators"))
        return pickText(language, "ΓΕΝΝΗΤΡΙΕΣ", "GENERATORS");
    if (section == QLatin1String("tenders"))
        return pickText(language, "TENDER & ΕΞΩΛΕΜΒΙΕΣ", "TENDERS & OUTBOARDS");
    // Any key other than the three above gets this label, so a new section needs its own test
    // here.
    return pickText(language, "ΛΟΙΠΑ ΣΥΣΤΗΜΑΤΑ", "OTHER SYSTEMS");
}

bool ServiceGrouping::isHydraulicSubKey(const QString& key)
{
    return findLabel(hydraulicLabels, key) != nullptr;
}

QString ServiceGrouping::hydraulicSubLabel(const QString& key, const QString& language)
{
    const KeyLabel* label = findLabel(hydraulicLabels, key);
    // A key outside the table is shown as its own text in capitals.
    return label ? pickText(language, label->greek, label->english) : key.toUpper();
}

bool ServiceGrouping::isBatterySubKey(const QString& key)
{
    // Wider than the label table: a numbered battery without a row, such as "battery_gen3", still
    // counts as a battery.
    return findLabel(batteryLabels, key) != nullptr
        || startsWithAny(key, {"battery_engine_", "battery_gen", "battery_outboard_"});
}

QString ServiceGrouping::batterySubLabel(const QString& key, const QString& language)
{
    if (const KeyLabel* label = findLabel(batteryLabels, key))
        return pickText(language, label->greek, label->english);
    // The rest of the key goes into the title as it stands, so "battery_outboard_2" gives
    // "OUTBOARD 2 BATTERY" in English.
    if (key.startsWith(QLatin1String("battery_outboard_"))) {
        const QString number = key.mid(QStringLiteral("battery_outboard_").size());
        return pickText(language, "🔋 ΜΠΑΤΑΡΙΑ ΕΞΩΛΕΜΒΙΑΣ " + number, "🔋 OUTBOARD " + number + " BATTERY");
    }
    return key.toUpper();
}

std::vector<ServiceGroup> ServiceGrouping::groups(const std::vector<PlannedService>& visible,
                                                  const JsonValue& identities, bool withPlaceholders)
{
    std::vector<ServiceGroup> groups;
    // Finds the group for a key or appends an empty one, so no key occurs twice. The reference
    // holds only until the next call, since push_back may move the groups; callers use it at once
    // or ignore it.
    auto groupNamed = [&](const QString& key) -> ServiceGroup& {
        for (ServiceGroup& group : groups)
            if (group.key == key)
                return group;
        groups.push_back({key, {}});
        return groups.back();
    };
    for (const PlannedService& service : visible)
        groupNamed(groupKey(service)).services.push_back(service);
    if (withPlaceholders) {
        // Clamps in 64 bits before narrowing to int, so a large count cannot wrap. A count of 7
        // gives 2 groups, and a negative one gives 0, so the loop does not run.
        const auto clamped = [](qint64 count) { return int(std::clamp<qint64>(count, 0, 2)); };
        // Called just for its effect: a tender that already has services keeps its group, and one
        // without gets an empty group. This has to come before the sort, or the added groups would
        // stay at the end.
        for (int tender = 1; tender <= clamped(EquipmentIdentities::tenderCount(identities)); ++tender)
            groupNamed(EquipmentKeys::tenderKey(tender));
        for (int outboard = 1; outboard <= clamped(EquipmentIdentities::outboardCount(identities)); ++outboard)
            groupNamed(EquipmentKeys::outboardKey(outboard));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ServiceGroup& a, const ServiceGroup& b) { return groupBefore(a.key, b.key); });
    return groups;
}

std::vector<ServiceSection> ServiceGrouping::sections(const std::vector<ServiceGroup>& groups)
{
    // The tenders are counted in a pass of their own because the parent of an outboard group
    // depends on the total, and the groups may arrive in any order.
    QStringList tenderUnits;
    for (const ServiceGroup& group : groups)
        if (isTenderUnit(group.key))
            tenderUnits << group.key;
    const bool singleTender = tenderUnits.size() == 1;

    std::vector<ServiceSection> sections;
    // All four sections exist from the start, in display order. The search below uses its result
    // unchecked, so every key that sectionFor can return must be listed here.
    for (const char* key : {"main_engines", "generators", "tenders", "other_systems"})
        sections.push_back({QString::fromLatin1(key), {}, 0});
    for (const ServiceGroup& group : groups) {
        const QString sectionKey = sectionFor(group.key);
        QString parentKey = group.key;
        if (sectionKey == QLatin1String("main_engines") || sectionKey == QLatin1String("generators")) {
            parentKey = parentFor(group.key);
        } else if (sectionKey == QLatin1String("tenders")) {
            parentKey = tenderSectionUnit(group.key);
            // With a single tender, its outboards nest under it. An outboard battery follows too,
            // because the line above has already turned "battery_outboard_1" into "outboard_1".
            // With two tenders, or none, "outboard_1" remains a parent itself.
            if (singleTender && startsWithAny(parentKey, {"outboard_", "starter_outboard_", "alternator_outboard_"}))
                parentKey = tenderUnits.first();
        }
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const ServiceSection& s) { return s.key == sectionKey; });
        section->serviceCount += qsizetype(group.services.size());
        auto parent = std::find_if(section->parents.begin(), section->parents.end(),
                                   [&](const ServiceParent& p) { return p.key == parentKey; });
        if (parent == section->parents.end()) {
            section->parents.push_back({parentKey, {}});
            // The iterator is taken again because push_back may have moved the parents and made
            // the old one invalid.
            parent = std::prev(section->parents.end());
        }
        parent->groups.push_back(group);
    }
    // The other sections keep the order in which the groups came in. Tender and outboard keys are
    // outside the fixed order, where plain text order gives battery_outboard_1, outboard_1,
    // tender_1; tenderBefore turns this into tender_1, outboard_1, battery_outboard_1.
    for (ServiceSection& section : sections) {
        if (section.key != QLatin1String("tenders"))
            continue;
        std::stable_sort(section.parents.begin(), section.parents.end(),
                         [](const ServiceParent& a, const ServiceParent& b) { return tenderBefore(a.key, b.key); });
        for (ServiceParent& parent : section.parents)
            std::stable_sort(parent.groups.begin(), parent.groups.end(),
                             [](const ServiceGroup& a, const ServiceGroup& b) { return tenderBefore(a.key, b.key); });
    }
    // Tests parents and not services, so a section that holds just placeholder groups stays, with
    // a serviceCount of 0. It runs last because the loop above needs all four sections.
    std::erase_if(sections, [](const ServiceSection& section) { return section.parents.empty(); });
    return sections;
}

} // namespace pelorin
