#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

enum class SharedFieldType { Text, Integer, Real };

// One field of a shared record: what travels in a change's data, in the table's order.
struct SharedBoatField {
    QString key;
    SharedFieldType type = SharedFieldType::Text;
    bool required = false;
    JsonValue defaultValue; // sent when the column is null; null when the field has none
    QString greek;
    QString english;
};

// One shareable record table of a boat, guarded by the permission module `module`.
struct SharedBoatTable {
    QString key;
    QString module;
    QString greek;
    QString english;
    std::vector<SharedBoatField> fields;

    // nullptr when the table has no such field.
    const SharedBoatField* field(const QString& key) const;
};

// The record tables a boat shares with its crew, in their fixed order, with the permission
// module and action keys and the boat profile keys that travel beside them. Decoded once from
// the text the server decodes too.
class SharedBoatSchema {
public:
    explicit SharedBoatSchema(const JsonValue& decoded);

    const std::vector<SharedBoatTable>& tables() const { return m_tables; }
    // The tables' keys in their order.
    QStringList tableKeys() const;
    // nullptr for a key that is no shared table (boats, companies, ...).
    const SharedBoatTable* table(const QString& key) const;
    bool contains(const QString& key) const { return table(key) != nullptr; }
    const QStringList& moduleKeys() const { return m_modules; }
    const QStringList& actionKeys() const { return m_actions; }
    // The boat particulars a workspace's profile may hold, in order.
    const QStringList& profileKeys() const { return m_profileKeys; }

    // The decoded schema written back as compact JSON, the text the server's decoding gives.
    QByteArray canonicalText() const;

private:
    std::vector<SharedBoatTable> m_tables;
    QStringList m_modules;
    QStringList m_actions;
    QStringList m_profileKeys;
};

// The application's one schema, read-only, decoded at first use.
const SharedBoatSchema& sharedBoatSchema();

} // namespace pelorin
