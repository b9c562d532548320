/*
 * Turns the typed fields of a stock movement into a record that can be booked. The form starts
 * from the item's own data, is checked into error texts, and only then is converted. Its numbers
 * stay text until that last step, and the check and the conversion parse the quantity with the
 * same function, so an accepted quantity cannot be read differently later.
 */
#include "app/inventory/inventory_movement_form.h"

#include "app/core/texts.h"
#include "app/inventory/inventory_rules.h"

namespace pelorin {

InventoryMovementForm InventoryMovementForm::forItem(const InventoryItem& item, const QDate& today)
{
    InventoryMovementForm form;
    form.day = today;
    form.supplier = item.supplier;
    // The item holds its cost in cents, while the form field holds text the user can edit, so the
    // cost is converted here.
    form.unitPrice = InventoryRules::centsText(SqlValue(item.unitCostCents));
    return form;
}

const QStringList& InventoryMovementRules::reasons()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. A key added here also needs a branch in reasonLabel, or its raw key is shown.
    static const QStringList keys{QStringLiteral("installation"), QStringLiteral("damage"), QStringLiteral("transfer"),
                                  QStringLiteral("other")};
    return keys;
}

QString InventoryMovementRules::reasonLabel(const QString& reason, const QString& language)
{
    if (reason == QLatin1String("installation"))
        return pickText(language, "Τοποθέτηση / Service", "Installation / Service");
    if (reason == QLatin1String("damage"))
        return pickText(language, "Φθορά / Καταστροφή", "Damage / Disposal");
    if (reason == QLatin1String("transfer"))
        return pickText(language, "Μεταφορά", "Transfer");
    if (reason == QLatin1String("other"))
        return pickText(language, "Άλλο", "Other");
    // Any other reason comes back unchanged: "Restock", which movement() writes for added stock,
    // stays "Restock" in both languages.
    return reason;
}

InventoryMovementErrors InventoryMovementRules::check(const InventoryMovementForm& form, const QString& language)
{
    InventoryMovementErrors errors;
    if (!InventoryRules::parseMovementAmount(form.quantity))
        errors.quantity = pickText(language, "Δώσε θετική ποσότητα", "Enter positive quantity");
    // A blank price is accepted, and so is 0; "-1" or text that is no number is refused. For stock
    // taken out the field is skipped, so text left in it cannot block the save.
    if (form.added && !form.unitPrice.trimmed().isEmpty()) {
        const std::optional<double> price = InventoryRules::parseNumber(form.unitPrice);
        if (!price || *price < 0)
            errors.unitPrice = pickText(language, "Μη έγκυρη τιμή", "Invalid price");
    }
    return errors;
}

InventoryMovement InventoryMovementRules::movement(const InventoryMovementForm& form)
{
    InventoryMovement movement;
    movement.added = form.added;
    // The fallback of 0 is not reached after a passed check, because check() reports an error
    // whenever this same parse gives nothing.
    movement.quantity = InventoryRules::parseMovementAmount(form.quantity).value_or(0);
    // The chosen day at local midnight, written without zone.
    movement.movementDate = form.day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
    // Added stock ignores form.reason, which may still hold its default "installation".
    movement.reason = form.added ? QStringLiteral("Restock") : form.reason;
    movement.notes = InventoryRules::movementNotes(form.added, form.supplier, form.unitPrice, form.notes);
    return movement;
}

QString InventoryMovementRules::purchaseSummary(const InventoryMovementForm& form, const QString& language)
{
    // Both parts are shown as typed apart from outer spaces. Nothing is parsed, so an invalid
    // price appears here too: "12.50" gives "12.50 €".
    const QString supplier = form.supplier.trimmed().isEmpty() ? pickText(language, "Χωρίς προμηθευτή", "No supplier")
                                                               : form.supplier.trimmed();
    const QString price = form.unitPrice.trimmed().isEmpty() ? QStringLiteral("—")
                                                             : form.unitPrice.trimmed() + QStringLiteral(" €");
    return supplier + QStringLiteral(" · ") + price;
}

} // namespace pelorin
