#pragma once

#include "app/equipment_services/equipment_unit.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the identity editor closes with: its field names and values, in the form's order.
struct EquipmentIdentityForm {
    EquipmentIdentities::Fields fields;
};

// The identity editor of one unit: the fields of its kind as plain texts (choice lists for an
// outboard's engine and fuel type), Cancel and Save.
class EquipmentIdentityDialog : public QWidget {
    Q_OBJECT
public:
    // Shows the editor over `over`; the form's fields, untrimmed, when saved, else nothing.
    static QCoro::Task<std::optional<EquipmentIdentities::Fields>>
    ask(QWidget* over, QString title, EquipmentUnit::Kind kind, JsonValue identity, QString language);

    EquipmentIdentityDialog(const QString& title, EquipmentUnit::Kind kind, const JsonValue& identity,
                            const QString& language);

    // The field names and their current values, in the form's order.
    EquipmentIdentities::Fields values() const;

private:
    struct Field {
        QString name;
        QWidget* editor = nullptr;
        std::vector<EquipmentUnit::Choice> choices;
        QString stored; // a choice list's value while no entry is picked
    };

    std::vector<Field> m_fields;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::EquipmentIdentityForm)
