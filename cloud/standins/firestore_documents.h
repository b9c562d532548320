#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"

#include <functional>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace pelorin::cloud {

// One stored document of the database stand-in. path is relative to ".../documents/", e.g.
// "account_backups/UID/snapshots/123"; fields hold normalized values.
struct StoredDocument {
    std::string path;
    Json fields = Json::object();
    std::string createTime;
    std::string updateTime;
};

// The documents in the server's store. Every use takes the database of an enclosing
// CloudStore call, so that one commit's writes share one transaction.
class FirestoreDocuments {
public:
    explicit FirestoreDocuments(CloudStore& store);

    std::optional<StoredDocument> get(Database& db, const std::string& path);
    // The documents directly in a collection ("account_backups/UID/snapshots"), by path.
    std::vector<StoredDocument> collection(Database& db, const std::string& collectionPath);
    // Hands the documents directly in a collection to take one at a time, by path, so that a
    // large collection is never held whole; without withFields their fields are left empty.
    void eachInCollection(Database& db, const std::string& collectionPath, bool withFields,
                          const std::function<void(StoredDocument&&)>& take);
    // The missing documents of a collection, by path: ids directly in it under which no document
    // is stored but documents of their subcollections are.
    std::vector<std::string> missingInCollection(Database& db, const std::string& collectionPath);
    // The documents an account keeps: account_backups/UID and maritime_cv_backups/UID with
    // everything below them.
    std::int64_t countOwnedBy(Database& db, const std::string& uid);
    void put(Database& db, const StoredDocument& document);
    void remove(Database& db, const std::string& path);

    CloudStore& store() { return m_store; }

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
