#pragma once

#include "app/core/json_value.h"
#include "app/equipment_services/equipment_identities.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One unit of a boat's machinery as the configuration screen shows it: its kind, title, card
// summary and the identity fields its editor offers.
class EquipmentUnit {
public:
    enum class Kind {
        MainEngine,
        Generator,
        StarterOrAlternator,
        Battery,
        Tender,
        Outboard,
        Auxiliary,
        // tender_crane, tender_davits and tender_garage_door: auxiliary systems that also take
        // the tender fields.
        TenderAuxiliary,
    };

    // A stored code of a choice field and what the editor shows for it.
    struct Choice {
        QString code;
        QString greek;
        QString english;
    };

    // auxiliaryKeys: the auxiliary systems that are switched on.
    static Kind kind(const QString& key, const QStringList& auxiliaryKeys);
    static QString title(const QString& key, const QStringList& auxiliaryKeys, const QString& language);
    // The English name in both languages; the key itself when it has none.
    static QString auxiliaryTitle(const QString& key);

    // The identity fields of a kind in the editor's order.
    static QStringList fields(Kind kind);
    static QString fieldLabel(const QString& field);
    // The codes a field may take; empty for a plain text field.
    static std::vector<Choice> choices(Kind kind, const QString& field);

    // The card's subtitle lines for a unit's identity entry (any JSON value).
    static QStringList summary(const JsonValue& identity, Kind kind, const QString& language);

    // A stored member as text: texts as they are, other values in their JSON form.
    static QString text(const JsonValue& value);
    // Every member of an entry as text, in stored order; nothing for a missing or non-object
    // entry.
    static EquipmentIdentities::Fields texts(const JsonValue& entry);
    // The stored entry with the form's fields set, trimmed: members the form does not show stay.
    static EquipmentIdentities::Fields edited(const JsonValue& stored, const EquipmentIdentities::Fields& form);
    // Sets one member, in place when present, else at the end.
    static void set(EquipmentIdentities::Fields& fields, const QString& name, const QString& value);
    static JsonValue toJson(const EquipmentIdentities::Fields& fields);
};

} // namespace pelorin
