/*
 * Runs two user actions as coroutines: ask in a dialog, write to the database, report on the
 * transient bar. Both suspend while the user answers and while the database works, so parent may
 * be gone after any co_await; the ScreenGuard is asked before parent is used again. True comes
 * back only after a write finished without an exception; a cancelled dialog, a refused answer or
 * an error gives false.
 */
#include "app/equipment_services/service_extra_actions.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/equipment_services/battery_details_dialog.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/custom_service_dialog.h"
#include "app/equipment_services/service_records.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QWidget>

namespace pelorin {

// language and service are taken by value and so live in the coroutine frame across suspensions;
// records is a reference and must outlive the task.
QCoro::Task<bool> ServiceExtraActions::editBatteryMetadata(QWidget* parent, AccountDatabase& records, qint64 boatId,
                                                           QString language, PlannedService service)
{
    ScreenGuard guard(parent);
    QCoro::Task<std::optional<BatteryDetailsForm>> asking = BatteryDetailsDialog::ask(parent, service, language);
    const std::optional<BatteryDetailsForm> form = co_await std::move(asking);
    // If parent went away while the dialog was open, the form is dropped unsaved.
    if (!form || form->unreadable || !guard.ok())
        co_return false;
    // An empty sheet is stored as the empty text, not as no text.
    const QString text = form->sheet().toJsonString();
    // isEmpty also holds for a null QString, which is turned into an empty but non-null one here.
    const QString stored = text.isEmpty() ? QStringLiteral("") : text;
    try {
        QCoro::Task<> saving = ServiceRecords::updateServiceMetadata(records, boatId, stored, service.serviceKey);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Battery details not saved: ") + errorText(error));
        if (guard.ok())
            TransientBar::showError(parent, error);
        co_return false;
    }
    // Only the message depends on parent: the write is done, so the result is true even when the
    // screen is gone.
    if (guard.ok())
        TransientBar::show(parent, pickText(language, "✅ Αποθηκεύτηκε!", "✅ Saved!"));
    co_return true;
}

QCoro::Task<bool> ServiceExtraActions::addCustomService(QWidget* parent, AccountDatabase& records, qint64 boatId,
                                                        QString language, QStringList categories, JsonValue identities)
{
    ScreenGuard guard(parent);
    // The configuration is read before the dialog opens because forTab takes it to work out the
    // destinations on offer.
    std::optional<Row> config;
    try {
        QCoro::Task<std::optional<Row>> reading = BoatConfigRecords::getBoatConfig(records, boatId);
        config = co_await std::move(reading);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(parent, error);
        co_return false;
    }
    if (!guard.ok())
        co_return false;
    QCoro::Task<std::optional<CustomServiceAnswer>> asking = CustomServiceDialog::ask(
        parent, CustomServiceDestinations::forTab(categories, config, identities, language), language);
    const std::optional<CustomServiceAnswer> answer = co_await std::move(asking);
    if (!answer || !guard.ok())
        co_return false;
    const CustomServiceDraft draft = CustomServiceDraft::read(answer->name, answer->hours, answer->months);
    // An empty name is refused before the write; the dialog has already answered by now, so the
    // bar tells the user why.
    if (draft.name.isEmpty()) {
        TransientBar::show(
            parent,
            pickText(language, "⚠️ Το όνομα είναι υποχρεωτικό", "⚠️ Name is required"));
        co_return false;
    }
    try {
        QCoro::Task<qint64> adding = ServiceRecords::addCustomService(records, boatId, answer->destination.category,
                                                                      answer->destination.unit, draft.intervalHours,
                                                                      draft.intervalMonths, draft.name);
        co_await std::move(adding);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Custom service not added: ") + errorText(error));
        if (guard.ok())
            TransientBar::showError(parent, error);
        co_return false;
    }
    if (guard.ok())
        TransientBar::show(parent, pickText(language, "✅ Προστέθηκε!", "✅ Added!"));
    co_return true;
}

} // namespace pelorin
