#include "cloud/cloud_store.h"

#include "app/core/errors.h"

namespace pelorin::cloud {

CloudStore::CloudStore(const QString& path)
    : m_path(path), m_db(Database::open(path))
{
}

void CloudStore::close()
{
    std::lock_guard lock(m_mutex);
    m_db.close();
}

Database& CloudStore::database()
{
    if (!m_db.handle())
        throw StateError(QStringLiteral("The cloud storage is closed."));
    return m_db;
}

} // namespace pelorin::cloud
