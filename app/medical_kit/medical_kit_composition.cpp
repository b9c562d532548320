/*
 * Loads the kit's two category lists from one JSON asset on first use and hands out references
 * that stay valid until the program ends. medicinesKit and suppliesKit both go through the same
 * static, so one read serves both and damage in either list makes both calls throw.
 */
#include "app/medical_kit/medical_kit_composition.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"

namespace pelorin {

namespace {

struct MedicalKitComposition {
    std::vector<MedicalKitCategory> medicines;
    std::vector<MedicalKitCategory> supplies;
};

std::vector<MedicalKitCategory> medicalKitCategories(const JsonValue& list)
{
    // An empty list is refused too, so callers can count on at least one category in each.
    if (list.kind() != JsonValue::Kind::Array || list.size() == 0)
        throw FormatError(QStringLiteral("The medical kit composition is damaged."));
    std::vector<MedicalKitCategory> categories;
    categories.reserve(size_t(list.size()));
    for (const JsonValue& entry : list.items()) {
        // The last braces start the category with no items; the loop below adds them in the file's
        // order.
        MedicalKitCategory category{
            entry.value(QStringLiteral("el")).toString(), entry.value(QStringLiteral("en")).toString(), {}};
        // Held here: a range over a temporary's items would outlive it.
        const JsonValue items = entry.value(QStringLiteral("items"));
        // Each item is filled by position: code, Greek name, English name, required count.
        for (const JsonValue& item : items.items())
            category.items.push_back(
                {item.value(QStringLiteral("code")).toString(), item.value(QStringLiteral("el")).toString(),
                 item.value(QStringLiteral("en")).toString(), int(item.value(QStringLiteral("required")).toInt())});
        categories.push_back(std::move(category));
    }
    return categories;
}

// If the reading throws, the static stays unset and the next call tries again. Threads that arrive
// during the first read wait for it.
const MedicalKitComposition& medicalKitComposition()
{
    // Read on first use, so a start without the assets folder still opens every other page.
    static const MedicalKitComposition composition = [] {
        const JsonValue document = JsonValue::parse(
            AssetBundle::instance().load(QStringLiteral("assets/medical/kit_composition.json")));
        return MedicalKitComposition{medicalKitCategories(document.value(QStringLiteral("medicines"))),
                                     medicalKitCategories(document.value(QStringLiteral("supplies")))};
    }();
    return composition;
}

} // namespace

QString MedicalKitItem::name(const QString& language) const
{
    return pickText(language, nameEl, nameEn);
}

QString MedicalKitCategory::name(const QString& language) const
{
    return pickText(language, nameEl, nameEn);
}

// Goes through the items in order, so the first of two equal codes wins. The pointer leads into
// this category's own vector and must not be kept once the category is changed or destroyed.
const MedicalKitItem* MedicalKitCategory::item(const QString& code) const
{
    for (const MedicalKitItem& each : items) {
        if (each.code == code)
            return &each;
    }
    return nullptr;
}

const std::vector<MedicalKitCategory>& medicinesKit()
{
    return medicalKitComposition().medicines;
}

const std::vector<MedicalKitCategory>& suppliesKit()
{
    return medicalKitComposition().supplies;
}

} // namespace pelorin
