#pragma once

#include "app/core/row.h"

#include <optional>

namespace pelorin {

class Database;

// The expiry report of one boat: its enabled document records and every catalogue item the
// medical kit must hold, with what the boat has of it.
struct ExpiryReport {
    Rows documents;
    Rows medical; // with is_missing 1 where the boat has no item of the code
};

// The document records of the boats (document_records). Work runs on the executor given.
class DocumentStore {
public:
    static std::optional<Row> find(Database& db, qint64 boatId, const QString& documentKey);
    // Every boat's records in id order.
    static Rows all(Database& db);
    // attachment_path of every document with an attached file.
    static Rows attachmentPaths(Database& db);
    // Upsert by boat_id and document_key; columns the map leaves out keep their values. Every
    // column is checked against the table first (the map comes from the caller).
    static void save(Database& db, const Row& record);
    // Nothing is written when the record does not exist.
    static void setAttachment(Database& db, qint64 boatId, const QString& documentKey, const QString& attachmentName,
                              const QString& attachmentPath, const QString& attachmentType, const QString& updatedAt);
    static void clearAttachment(Database& db, qint64 boatId, const QString& documentKey, const QString& updatedAt);
    static ExpiryReport expiryReport(Database& db, qint64 boatId);
};

} // namespace pelorin
