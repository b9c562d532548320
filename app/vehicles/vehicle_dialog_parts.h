#pragma once

#include "app/vehicles/vehicle_choices.h"

#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// The frame the vehicle dialogs share: the title, a scrolling column of fields and the Cancel
// and Save buttons under it.
struct VehicleDialogFrame {
    QVBoxLayout* column = nullptr; // where the fields go
    QPushButton* save = nullptr;
};
VehicleDialogFrame buildVehicleDialogFrame(QWidget* dialog, const QString& title, const QString& language,
                                           const QString& namePrefix);

// A caption above its control, both added to the column; gives the caption.
QLabel* addVehicleField(QVBoxLayout* column, const QString& caption, QWidget* control);

// Fills a choice with the entries and selects `selected`. A stored value that no entry offers
// comes first under `rawName` and keeps its value, so a save without a change writes it back.
void fillVehicleChoice(QComboBox* combo, const std::vector<VehicleChoice>& choices, const QString& language,
                       const QVariant& selected, const QString& rawName);

} // namespace pelorin
