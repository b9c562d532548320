/*
 * Converts between a stored inventory item, the texts of its edit form and the typed fields to be
 * saved. fromItem() fills the form, check() reports what can't be parsed, and fields() and
 * initialQuantity() produce the values. The last two replace unreadable input with a default and
 * report nothing, so check() has to pass before their results are stored.
 */
#include "app/maintenance/inventory_item_form.h"

#include "app/core/texts.h"
#include "app/maintenance/inventory_equipment.h"
#include "app/maintenance/inventory_rules.h"

namespace pelorin {

namespace {

QString inventoryFormText(const Row& item, const char* column)
{
    const SqlValue value = item.value(QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toText();
}

} // namespace

InventoryItemForm InventoryItemForm::fromItem(const Row& item)
{
    InventoryItemForm form;
    const QString category = inventoryFormText(item, "category");
    // A category outside the known list, an empty one included, becomes "spare_parts", so the form
    // holds a category that can be chosen.
    form.category = InventoryEquipment::categories().contains(category) ? category : QStringLiteral("spare_parts");
    form.equipmentKey = inventoryFormText(item, "equipment_key");
    form.name = inventoryFormText(item, "name");
    form.manufacturer = inventoryFormText(item, "manufacturer");
    form.partNumber = inventoryFormText(item, "part_number");
    form.model = inventoryFormText(item, "model");
    form.serialNumber = inventoryFormText(item, "serial_number");
    form.dimensions = inventoryFormText(item, "dimensions");
    form.supplier = inventoryFormText(item, "supplier");
    form.price = InventoryRules::centsText(item.value(QStringLiteral("unit_cost_cents")));
    form.storageLocation = inventoryFormText(item, "storage_location");
    // An existing item already has its stock, so the form offers no starting quantity; check()
    // must then be called with withInitialQuantity false.
    form.initialQuantity.clear();
    form.minimum = InventoryRules::minimumText(InventoryRules::asDouble(item.value(QStringLiteral("min_quantity"))));
    form.notes = inventoryFormText(item, "notes");
    form.photos = InventoryRules::photos(item.value(QStringLiteral("photos_json")));
    return form;
}

// Goes through the fields without stopping at the first error, so that several messages can appear
// at once. A name of blanks counts as missing.
InventoryItemErrors InventoryItemRules::check(const InventoryItemForm& form, bool withInitialQuantity, const QString& language)
{
    InventoryItemErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = pickText(language, "Συμπλήρωσε όνομα", "Name required");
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
    fields.category = InventoryEquipment::categories().contains(form.category) ? form.category : QStringLiteral("spare_parts");
    fields.equipmentKey = form.equipmentKey;
    fields.manufacturer = form.manufacturer.trimmed();
    fields.partNumber = form.partNumber.trimmed();
    fields.model = form.model.trimmed();
    fields.serialNumber = form.serialNumber.trimmed();
    fields.supplier = form.supplier.trimmed();
    fields.storageLocation = form.storageLocation.trimmed();
    fields.notes = form.notes.trimmed();
    // The parser's result has two levels: no result means invalid text, while a result may itself
    // hold a null value. Here invalid text ends as null as well.
    fields.unitCostCents = InventoryRules::parsePriceCents(form.price).value_or(SqlValue());
    fields.minQuantity = InventoryRules::parseStockAmount(form.minimum).value_or(0);
    // Dimensions and photos are filled in for the own database alone; otherwise they keep the
    // defaults of InventoryItemFields. Photos beyond kMaxPhotos are cut from the end.
    if (ownDatabase) {
        fields.dimensions = form.dimensions.trimmed();
        fields.photos = form.photos.mid(0, InventoryRules::kMaxPhotos);
    }
    return fields;
}

double InventoryItemRules::initialQuantity(const InventoryItemForm& form)
{
    return InventoryRules::parseStockAmount(form.initialQuantity).value_or(0);
}

} // namespace pelorin
