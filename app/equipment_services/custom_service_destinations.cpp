/*
 * Works out where a user's new service can be filed and checks the intervals typed for it. The
 * unit counts come from the configuration row and the identities; engines and generators are
 * collected once and then turned into one of two lists, depending on the tab's categories. Reading
 * a draft and reporting its problems share one number parser, so a text without a problem is
 * either blank or yields a number. No state is kept between calls.
 */
#include "app/equipment_services/custom_service_destinations.h"

#include "app/core/texts.h"
#include "app/equipment_services/equipment_identities.h"
#include "app/equipment_services/equipment_keys.h"
#include "app/equipment_services/equipment_labels.h"

#include <algorithm>

namespace pelorin {

namespace {

// A missing row and a NULL value both end in the fallback. Anything else is clamped too, so with
// bounds 1 to 5 a stored 0 gives 1 and 12 gives 5.
int customServiceCount(const std::optional<Row>& config, const char* column, qint64 fallback, qint64 low, qint64 high)
{
    const SqlValue value = config ? config->value(QLatin1String(column)) : SqlValue();
    return int(std::clamp(value.isNull() ? fallback : value.toInt(), low, high));
}

// Blanks around the number are ignored, but the rest must parse in full: " 12 " gives 12, while
// "1.5", "12h", an empty text and a number too large for qint64 give none.
std::optional<qint64> customServiceWhole(const QString& text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

CustomServiceDraft CustomServiceDraft::read(const QString& name, const QString& hours, const QString& months)
{
    // A blank interval and a malformed one look alike in the draft, both none; only problems tells
    // them apart.
    return CustomServiceDraft{name.trimmed(), customServiceWhole(hours), customServiceWhole(months)};
}

FieldProblems CustomServiceDraft::problems(const QString& hours, const QString& months, const QString& language)
{
    FieldProblems found;
    for (const auto& [key, text] : {std::pair{"hours", &hours}, std::pair{"months", &months}}) {
        // A blank text means no interval and passes; "abc" is reported under its field's key.
        if (!text->trimmed().isEmpty() && !customServiceWhole(*text))
            found.push_back(
                {QLatin1String(key), pickText(language, "Γράψε έναν ακέραιο αριθμό.", "Enter a whole number.")});
    }
    return found;
}

std::vector<CustomServiceDestination> CustomServiceDestinations::forTab(const QStringList& categories,
                                                                        const std::optional<Row>& config,
                                                                        const JsonValue& identities,
                                                                        const QString& language)
{
    // Without a row this tab list assumes one engine and no generator, unlike the defaults of
    // BoatConfiguration.
    const int engineCount = customServiceCount(config, "engine_count", 1, EquipmentKeys::minEngines,
                                               EquipmentKeys::maxEngines);
    const int generatorCount = customServiceCount(config, "generator_count", 0, 0, EquipmentKeys::maxGenerators);
    const int outboardCount = int(
        std::clamp<qint64>(EquipmentIdentities::outboardCount(identities), 0, EquipmentKeys::maxOutboards));

    std::vector<std::pair<QString, QString>> units; // key, category on the Engines tab
    for (const EngineUnit& engine : EquipmentKeys::engineUnits(engineCount))
        units.emplace_back(engine.key, QStringLiteral("engine"));
    for (int number = 1; number <= generatorCount; ++number)
        units.emplace_back(EquipmentKeys::generatorKey(number), QStringLiteral("generator"));

    std::vector<CustomServiceDestination> out;
    // Here the category follows the unit, "engine" or "generator", and the list ends without
    // outboards or other systems.
    if (categories.contains(QStringLiteral("engine"))) {
        for (const auto& [key, category] : units)
            out.push_back({category, key, EquipmentLabels::engineLabel(key, language)});
        return out;
    }

    const QString dot = QStringLiteral(" · ");
    const QString other = pickText(language, "Άλλο εξάρτημα", "Other component");
    const QString starter = pickText(language, "Μίζα", "Starter");
    const QString alternator = pickText(language, "Δυναμό", "Alternator");
    // Each unit takes three entries, so two engines and one generator give nine. The category
    // tells the part and the key tells the unit.
    for (const auto& unit : units) {
        const QString label = EquipmentLabels::engineLabel(unit.first, language);
        out.push_back({QStringLiteral("custom"), unit.first, label + dot + other});
        out.push_back({QStringLiteral("starter"), unit.first, label + dot + starter});
        out.push_back({QStringLiteral("alternator"), unit.first, label + dot + alternator});
    }
    for (int number = 1; number <= outboardCount; ++number) {
        const QString key = EquipmentKeys::outboardKey(number);
        const QString label = pickText(language, "Εξωλέμβια ", "Outboard ") + QString::number(number);
        out.push_back({QStringLiteral("custom"), key, label});
        if (EquipmentIdentities::outboardHasStarter(identities, number))
            out.push_back({QStringLiteral("starter"), key, label + dot + starter});
        if (EquipmentIdentities::outboardHasAlternator(identities, number))
            out.push_back({QStringLiteral("alternator"), key, label + dot + alternator});
    }
    // The one destination without a unit. It is added unconditionally, so this list has an entry
    // even with no units, as CustomServiceDialog::ask requires.
    out.push_back({QStringLiteral("custom"), std::nullopt, pickText(language, "Λοιπά συστήματα", "Other systems")});
    return out;
}

} // namespace pelorin
