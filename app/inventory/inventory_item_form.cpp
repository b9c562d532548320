/*
 * Converts between a stored item, the texts a dialog edits and the values to store. fromItem fills
 * a form for editing, check turns unusable texts into messages, and fields and initialQuantity
 * parse the texts again for storage. Both sides use the same InventoryRules parsers, so a text
 * that passes check converts without a fallback value.
 */
#include "app/inventory/inventory_item_form.h"

#include "app/core/texts.h"
#include "app/inventory/inventory_equipment.h"
#include "app/inventory/inventory_rules.h"

namespace pelorin {

InventoryItemForm InventoryItemForm::fromItem(const InventoryItem& item)
{
    InventoryItemForm form;
    // An unlisted category becomes spare_parts here and again in fields, which is why check has no
    // message for the category.
    form.category = InventoryEquipment::categories().contains(item.category) ? item.category
                                                                             : QStringLiteral("spare_parts");
    form.equipmentKey = item.equipmentKey;
    form.name = item.name;
    form.manufacturer = item.manufacturer;
    form.partNumber = item.partNumber;
    form.model = item.model;
    form.serialNumber = item.serialNumber;
    form.dimensions = item.dimensions;
    form.supplier = item.supplier;
    form.price = InventoryRules::centsText(SqlValue(item.unitCostCents));
    form.storageLocation = item.storageLocation;
    // Removes the default "0": the edit dialog has no such field, and check ignores the text when
    // withInitialQuantity is false.
    form.initialQuantity.clear();
    form.minimum = InventoryRules::minimumText(item.minQuantity);
    form.notes = item.notes;
    form.photos = item.photos;
    return form;
}

InventoryItemErrors InventoryItemRules::check(const InventoryItemForm& form, bool withInitialQuantity,
                                              const QString& language)
{
    InventoryItemErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = pickText(language, "Συμπλήρωσε όνομα", "Name required");
    // Tests whether the optional holds a result, not the value in it, so a price parsed as zero
    // would still count as valid.
    if (!InventoryRules::parsePriceCents(form.price))
        errors.price = pickText(language, "Μη έγκυρη τιμή", "Invalid price");
    const QString invalidQuantity = pickText(language, "Μη έγκυρη ποσότητα", "Invalid quantity");
    if (withInitialQuantity && !InventoryRules::parseStockAmount(form.initialQuantity))
        errors.initialQuantity = invalidQuantity;
    if (!InventoryRules::parseStockAmount(form.minimum))
        errors.minimum = invalidQuantity;
    return errors;
}

InventoryItemFields InventoryItemRules::fields(const InventoryItemForm& form, bool ownDatabase)
{
    InventoryItemFields fields;
    fields.name = form.name.trimmed();
    fields.category = InventoryEquipment::categories().contains(form.category) ? form.category
                                                                               : QStringLiteral("spare_parts");
    fields.equipmentKey = form.equipmentKey;
    fields.manufacturer = form.manufacturer.trimmed();
    fields.partNumber = form.partNumber.trimmed();
    fields.model = form.model.trimmed();
    fields.serialNumber = form.serialNumber.trimmed();
    fields.supplier = form.supplier.trimmed();
    fields.storageLocation = form.storageLocation.trimmed();
    fields.notes = form.notes.trimmed();
    fields.unitCostCents = InventoryRules::parsePriceCents(form.price).value_or(SqlValue());
    // The fallback matters only for a form that skipped check: an unparsable minimum would be
    // stored as 0.
    fields.minQuantity = InventoryRules::parseStockAmount(form.minimum).value_or(0);
    if (ownDatabase) {
        fields.dimensions = form.dimensions.trimmed();
        // Takes at most kMaxPhotos from the front; a shorter list is copied whole.
        fields.photos = form.photos.mid(0, InventoryRules::kMaxPhotos);
    }
    return fields;
}

double InventoryItemRules::initialQuantity(const InventoryItemForm& form)
{
    return InventoryRules::parseStockAmount(form.initialQuantity).value_or(0);
}

} // namespace pelorin
