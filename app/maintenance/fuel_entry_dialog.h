#pragma once

#include "app/maintenance/fuel_entry.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class DateButton;

// "NEW FUEL RECORD": the refuelling form. SAVE keeps it open until the litres read above 0,
// so nothing typed is lost; every other value is the caller's to read.
class FuelEntryDialog : public QWidget {
    Q_OBJECT
public:
    // The form's values when saved, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<FuelEntryForm>> ask(QWidget* over, FuelEntryForm start, QString language);

    FuelEntryDialog(const FuelEntryForm& start, const QString& language);

    FuelEntryForm values() const;

private:
    void save();

    const QString m_language;
    DateButton* m_dateButton = nullptr;
    QComboBox* m_fuelType = nullptr;
    QLineEdit* m_liters = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_hours = nullptr;
    QLineEdit* m_location = nullptr;
    QComboBox* m_brand = nullptr;
    QLabel* m_supplierLabel = nullptr;
    QLineEdit* m_supplierName = nullptr;
    QLineEdit* m_phone = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::FuelEntryForm)
