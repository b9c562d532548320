#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The boat's medical kit and the medical catalogue as the screens reach them, over the gateway
// they are given (the account's, or a shared boat's from AccountDatabaseContext::of). Every
// save asks for the automatic backup.
class MedicalKitRecords {
public:
    static QCoro::Task<Rows> getMedicalItemsForBoat(AccountDatabase& records, qint64 boatId);
    // Every boat's items in id order.
    static QCoro::Task<Rows> getAllMedicalItems(AccountDatabase& records);
    static QCoro::Task<std::optional<Row>> getMedicalItem(AccountDatabase& records, qint64 boatId, QString code);
    static QCoro::Task<std::optional<Row>> getMedicalCatalogItem(AccountDatabase& records, QString code);
    static QCoro::Task<Rows> getAntidotesCatalog(AccountDatabase& records);
    static QCoro::Task<Rows> getMedicalCatalogForSearch(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<> saveMedicalQuantity(AccountDatabase& records, qint64 boatId, QString code, QString category,
                                             QString name, qint64 quantity);
    // One read-modify-write: the stored count (0 without an item) plus step, written when it is
    // 0 or more; gives that count, or none when nothing was written. A new item gets category
    // and name.
    static QCoro::Task<std::optional<qint64>> stepMedicalQuantity(AccountDatabase& records, qint64 boatId, QString code,
                                                                  QString category, QString name, int step);
    // Every column is written: an omitted location or note clears the stored one. Saves of one
    // item run one after another.
    static QCoro::Task<> saveMedicalItem(AccountDatabase& records, qint64 boatId, QString code, QString category,
                                         std::optional<QString> expiryDate, QString name,
                                         std::optional<QString> productName, qint64 quantity,
                                         std::optional<QString> location = std::nullopt,
                                         std::optional<QString> notes = std::nullopt);
    // A code the boat has no item of becomes a medicines item named by its code.
    static QCoro::Task<> updateMedicalProductName(AccountDatabase& records, qint64 boatId, QString code,
                                                  std::optional<QString> productName);

    // Lets the boats' reminders read the kit (app/boats/medical_kit_port.h); once at start.
    static void connectBoatReminders();
};

} // namespace pelorin
