#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace pelorin {

// The names of everything that belongs to one signed-in account, derived from its uid: the
// preference keys, the database file name and the documents folder. Holds no resources.
class AccountStorage {
public:
    // Throws ArgumentError for an empty uid.
    explicit AccountStorage(const QString& uid);

    // The signed-in account; throws StateError when nobody is signed in.
    static AccountStorage current();

    QString uid() const { return m_uid; }
    // URL-safe Base64 of the uid's UTF-8 bytes without any "=".
    QString storageKey() const;
    // "pelorin_" + storage key + ".db".
    QString databaseName() const;
    // accounts/<key>/documents under the application documents folder, created when missing.
    QCoro::Task<QString> documentsDirectory() const;

private:
    QString m_uid;
};

} // namespace pelorin
