/*
 * Supports a page around a change of count: a permission check, a notice for a failed save, and a
 * backup after a successful one. Both notices appear in the page's transient bar in the given
 * language, and errors derived from std::exception become a refusal or a message instead of
 * reaching the caller.
 */
#include "app/medical_kit/medical_quantity_feedback.h"

#include "app/account/web_auth_token_store.h"
#include "app/boats/boat_access.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

bool medicalItemWritable(const QWidget* page, const QString& code)
{
    try {
        return BoatAccess::rowWrite(page, CrewPermission::MedicalCreate, CrewPermission::MedicalUpdate,
                                    QStringLiteral("medical_items"), QStringLiteral("catalog_code"), JsonValue(code));
    } catch (const std::exception&) {
        // A damaged permission map grants nothing.
        return false;
    }
}

void showMedicalQuantityNotSaved(QWidget* page, const QString& language)
{
    TransientBar::show(page,
                       pickText(language, "Η ποσότητα δεν αποθηκεύτηκε. Δοκίμασε ξανά.",
                                "Quantity could not be saved. Please try again."));
}

QCoro::Task<> backUpMedicalQuantity(QWidget* page, QString language)
{
    // The page may be destroyed while the backup is awaited, so the guard is made first and asked
    // before the page is used again. The language is taken by value, so it lives as long as the
    // coroutine.
    ScreenGuard guard(page);
    try {
        // Starting the backup inside the try sends an immediate failure and an awaited one to the
        // same handler.
        QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(WebAuthTokenStore::instance().email());
        co_await std::move(backup);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(page,
                               pickText(language,
                                        "Η ποσότητα αποθηκεύτηκε στη συσκευή, αλλά απέτυχε το αντίγραφο στο Drive: ",
                                        "Quantity saved on device, but Drive backup failed: ")
                                   + errorText(error, language));
    }
}

} // namespace pelorin
