/*
 * Stores documents as rows keyed by their full slash-separated path, with the parent collection in
 * a column of its own and the fields as JSON text. Direct children of a collection are found
 * through that column, while everything beneath a document is found as a range of paths, which
 * relies on '0' being the character right after '/'. The methods run on the Database the caller
 * passes in, so a caller can make several calls on the same one.
 */
#include "cloud/standins/firestore_documents.h"

#include "cloud/request_json.h"

#include "app/store/statement.h"

namespace pelorin::cloud {

namespace {

StoredDocument storedDocumentFrom(const Row& row)
{
    StoredDocument document;
    document.path = row["path"].toText().toStdString();
    document.fields = parseRequestJson(row["fields"].toText().toStdString());
    // Callers can count on fields being an object, so stored text that parses to anything else is
    // read as an empty one.
    if (!document.fields.is_object())
        document.fields = Json::object();
    document.createTime = row["create_time"].toText().toStdString();
    document.updateTime = row["update_time"].toText().toStdString();
    return document;
}

// "C/a/S/x" gives "C/a/S". A path without a slash comes back whole, since substr then runs to the
// end.
std::string parentCollectionOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

FirestoreDocuments::FirestoreDocuments(CloudStore& store) : m_store(store)
{
}

std::optional<StoredDocument> FirestoreDocuments::get(Database& db, const std::string& path)
{
    const Rows rows = db.query(
        QStringLiteral("SELECT path, fields, create_time, update_time FROM firestore_documents WHERE path = ?"),
        {QString::fromStdString(path)});
    if (rows.empty())
        return std::nullopt;
    return storedDocumentFrom(rows.front());
}

// Loads the whole collection into memory, whereas eachInCollection hands over one document at a
// time. Documents in subcollections are not included, because their collection column holds a
// longer path.
std::vector<StoredDocument> FirestoreDocuments::collection(Database& db, const std::string& collectionPath)
{
    std::vector<StoredDocument> documents;
    for (const Row& row :
         db.query(QStringLiteral("SELECT path, fields, create_time, update_time FROM firestore_documents"
                                 " WHERE collection = ? ORDER BY path"),
                  {QString::fromStdString(collectionPath)}))
        documents.push_back(storedDocumentFrom(row));
    return documents;
}

// take is called between steps of the open statement, before the next row is read. Without
// withFields the JSON is neither read nor parsed, and each document carries an empty object
// instead.
void FirestoreDocuments::eachInCollection(Database& db, const std::string& collectionPath, bool withFields,
                                          const std::function<void(StoredDocument&&)>& take)
{
    Statement rows(
        db,
        QStringLiteral(
            "SELECT path, fields, create_time, update_time FROM firestore_documents WHERE collection = ? ORDER BY path"));
    rows.bindAll({QString::fromStdString(collectionPath)});
    // Column by column: a statement's rows share one arena that grows for the whole run.
    while (rows.step()) {
        StoredDocument document;
        document.path = rows.columnText(0).toStdString();
        // The view does not own its bytes, so it is parsed right here, before the statement steps
        // on.
        const std::optional<QByteArrayView> fields = withFields ? rows.columnUtf8(1) : std::nullopt;
        document.fields = fields ? parseRequestJson(std::string_view(fields->data(), size_t(fields->size())))
                                 : Json::object();
        if (!document.fields.is_object())
            document.fields = Json::object();
        document.createTime = rows.columnText(2).toStdString();
        document.updateTime = rows.columnText(3).toStdString();
        take(std::move(document));
    }
}

// Finds ids that have documents below them but no row of their own. With rows "C/a/S/x", "C/a/S/y"
// and "C/b/S/z" plus "C/b", the search from "C/" hits "C/a/S/x" and reports "C/a", then restarts
// at "C/a0", skipping "C/a/S/y". It hits "C/b/S/z", finds that "C/b" exists, and the search from
// "C/b0" ends the loop.
std::vector<std::string> FirestoreDocuments::missingInCollection(Database& db, const std::string& collectionPath)
{
    const std::string prefix = collectionPath + '/';
    Statement below(db,
                    QStringLiteral("SELECT path FROM firestore_documents WHERE path > ? AND path < ?"
                                   " AND collection <> ? ORDER BY path LIMIT 1"));
    std::vector<std::string> missing;
    // One step per id that has anything below it: everything under "C/ID/" sorts before "C/ID0"
    // ('0' follows '/'), so the next search starts there.
    std::string from = prefix;
    while (true) {
        // The statement is prepared once and run again for each id, so it has to be reset before
        // new values are bound.
        below.reset();
        below.bindAll({QString::fromStdString(from), QString::fromStdString(collectionPath + '0'),
                       QString::fromStdString(collectionPath)});
        if (!below.step())
            break;
        const std::string path = below.columnText(0).toStdString();
        // Searching from the end of the prefix skips the slashes within the collection path
        // itself, which may be nested, as in "C/a/S".
        const size_t end = path.find('/', prefix.size());
        if (end == std::string::npos)
            break;
        const std::string document = path.substr(0, end);
        if (!get(db, document))
            missing.push_back(document);
        from = document + '0';
    }
    return missing;
}

// Counts the user's own document and everything beneath it in both collections. For uid "u1" the
// range runs from "account_backups/u1/" up to but not including "account_backups/u10", so the
// documents of a user "u10" are not counted.
std::int64_t FirestoreDocuments::countOwnedBy(Database& db, const std::string& uid)
{
    std::int64_t count = 0;
    for (const char* collection : {"account_backups/", "maritime_cv_backups/"}) {
        // Everything below "C/UID/" sorts before "C/UID0" ('0' follows '/'): a range of the key.
        const QString document = QString::fromUtf8(collection) + QString::fromStdString(uid);
        count += db.scalar(
                       QStringLiteral(
                           "SELECT COUNT(*) FROM firestore_documents WHERE path = ?1 OR (path >= ?2 AND path < ?3)"),
                       {document, document + QLatin1Char('/'), document + QLatin1Char('0')})
                     .toInt();
    }
    return count;
}

void FirestoreDocuments::put(Database& db, const StoredDocument& document)
{
    // When the path exists, only fields and update_time are replaced. The row keeps its first
    // create_time, and the createTime passed in is ignored.
    db.execute(
        QStringLiteral(
            "INSERT INTO firestore_documents (path, collection, fields, create_time, update_time) VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT (path) DO UPDATE SET fields = excluded.fields, update_time = excluded.update_time"),
        {QString::fromStdString(document.path), QString::fromStdString(parentCollectionOf(document.path)),
         QString::fromStdString(document.fields.dump()), QString::fromStdString(document.createTime),
         QString::fromStdString(document.updateTime)});
}

// Deletes this one row only. Documents beneath the path stay, and missingInCollection then reports
// the path as missing.
void FirestoreDocuments::remove(Database& db, const std::string& path)
{
    db.execute(QStringLiteral("DELETE FROM firestore_documents WHERE path = ?"), {QString::fromStdString(path)});
}

} // namespace pelorin::cloud
