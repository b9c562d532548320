#include "cloud/cloud_store.h"

#include "app/core/errors.h"
#include "cloud/server_schema.h"

namespace pelorin::cloud {

namespace {

QString closedStoreMessage()
{
    return QStringLiteral("The cloud storage is closed.");
}

} // namespace

CloudStore::CloudStore(const QString& path) : m_path(path), m_db(Database::open(path))
{
    // Readers then see a snapshot and never wait for the writer, nor it for them. After a
    // large write the log is cut back to a size that stays small beside the store.
    m_db.executeScript(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA journal_size_limit = 67108864;"));
    // The store opens once, upgraded: functions and stand-ins find their tables as they expect them.
    ServerSchema::upgrade(m_db);
}

CloudStore::Snapshot::Snapshot(CloudStore& store, std::unique_ptr<Database> db) : m_store(store), m_db(std::move(db))
{
}

CloudStore::Snapshot::~Snapshot()
{
    try {
        m_db->execute(QStringLiteral("COMMIT"));
        m_store.giveBack(std::move(m_db));
    } catch (const DatabaseError&) {
        // The connection is dropped with the snapshot; the next one opens afresh.
    }
}

CloudStore::ReaderLease::~ReaderLease()
{
    // A connection left inside a transaction would hold its snapshot in the pool: it goes.
    if (!db->inTransaction())
        store.giveBack(std::move(db));
}

std::unique_ptr<CloudStore::Snapshot> CloudStore::snapshot()
{
    std::unique_ptr<Database> db = takeReader();
    // A deferred transaction takes its snapshot at its first read: read once now, so that the
    // snapshot is of this moment. Both statements stay prepared on the reader for the next one.
    db->execute(QStringLiteral("BEGIN"));
    db->scalar(QStringLiteral("SELECT 1 FROM sqlite_schema LIMIT 1"));
    return std::unique_ptr<Snapshot>(new Snapshot(*this, std::move(db)));
}

std::unique_ptr<Database> CloudStore::takeReader()
{
    std::unique_ptr<Database> db;
    {
        std::lock_guard lock(m_readersMutex);
        if (m_closed)
            throw StateError(closedStoreMessage());
        if (!m_idleReaders.empty()) {
            db = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
        }
    }
    if (!db) {
        db = std::make_unique<Database>(Database::open(m_path));
        db->executeScript(QStringLiteral("PRAGMA query_only = 1"));
    }
    return db;
}

void CloudStore::giveBack(std::unique_ptr<Database> db)
{
    std::lock_guard lock(m_readersMutex);
    if (!m_closed && m_idleReaders.size() < maxIdleReaders)
        m_idleReaders.push_back(std::move(db));
}

void CloudStore::close()
{
    {
        std::lock_guard lock(m_readersMutex);
        m_closed = true;
        m_idleReaders.clear();
    }
    std::lock_guard lock(m_mutex);
    m_db.close();
}

StoreQuotas CloudStore::quotas() const
{
    std::lock_guard lock(m_readersMutex);
    return m_quotas;
}

void CloudStore::setQuotas(const StoreQuotas& quotas)
{
    std::lock_guard lock(m_readersMutex);
    m_quotas = quotas;
}

Database& CloudStore::database()
{
    if (!m_db.handle())
        throw StateError(closedStoreMessage());
    return m_db;
}

} // namespace pelorin::cloud
