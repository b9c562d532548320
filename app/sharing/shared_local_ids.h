#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace pelorin {

// The stable local row id of every shared record id, per table. Entries are only ever added,
// so a record that vanishes and comes back keeps its row id.
class SharedLocalIds {
public:
    // 0 when the record has no local id in that table.
    qint64 find(const QString& table, const QString& sharedId) const;
    // The record's local id, given now when it has none: one past the larger of the table's
    // highest known id and highestRowId (the projection's highest row id of that table), so a
    // row that a write created never shares its id with a record read later.
    qint64 assign(const QString& table, const QString& sharedId, qint64 highestRowId);
    // Enters the row id a committed change gave the record; the table's highest id follows it.
    void enter(const QString& table, const QString& sharedId, qint64 localId);
    // Whether some shared record of the table holds this row id.
    bool isMapped(const QString& table, qint64 localId) const;

private:
    struct Table {
        QHash<QString, qint64> ids;
        QSet<qint64> taken;
        qint64 highest = 0;
    };
    QHash<QString, Table> m_tables;
};

} // namespace pelorin
