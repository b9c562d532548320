#pragma once

#include "app/medical_kit/medical_kit_list_screen.h"

#include <QVariant>

namespace pelorin {

// One supply category of a boat's kit: per item only the count; a tap on a card opens its
// editor, where supplies get their expiry.
class MedicalSuppliesScreen : public MedicalKitListScreen {
    Q_OBJECT
public:
    // The route's factory (MedicalKitListArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    MedicalSuppliesScreen(QString language, qint64 boatId, int categoryIndex, QWidget* parent = nullptr);

protected:
    QWidget* card(const MedicalKitItem& item, QWidget* parent) override;
};

} // namespace pelorin
