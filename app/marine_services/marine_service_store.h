#pragma once

#include "app/core/row.h"

#include <QString>

namespace pelorin {

class Database;

// One fixed catalogue of official directory entries: its rows as the asset gives them and the
// columns the seeding adds to a row it inserts (besides the two time stamps).
struct MarineServiceCatalogue {
    Rows rows;
    Row added;
    // Whether a present official row of the same uuid gets the catalogue's description back
    // when its own is empty.
    bool fillsDescription = false;
};

// A personal entry as the entry dialog gives it; every text already trimmed.
struct MarineServiceEntry {
    QString name;
    QString category;
    QString region;
    QString city;
    QString address;
    QString phone;
    QString email;
    QString website;
    QString notes;
};

// The marine services directory (marine_services). Work runs on the executor given.
class MarineServiceStore {
public:
    // Puts the catalogue's rows in place: a row that matches by uuid, or by name and category,
    // is left as it is (personal and removed rows included), apart from the description fill;
    // an absent one is inserted. Gives the number of rows changed.
    static int seed(Database& db, const MarineServiceCatalogue& catalogue, const QString& now);
    // The shown entries, by name (SQLite's NOCASE folds ASCII letters only).
    static Rows activeRows(Database& db);
    // Returns the new row id.
    static qint64 addPersonal(Database& db, const MarineServiceEntry& entry, const QString& uuid, const QString& now);
    // Only a personal row changes; gives the number of rows changed (0 for any other row).
    static int updatePersonal(Database& db, qint64 id, const MarineServiceEntry& entry, const QString& now);
    // Marks a personal row removed (is_active 0); the row stays. 0 for any other row.
    static int removePersonal(Database& db, qint64 id, const QString& now);
};

} // namespace pelorin
