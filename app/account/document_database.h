#pragma once

#include "app/account/document_value.h"

#include <QString>
#include <QStringList>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

struct HttpRequest;
struct HttpResponse;

// One document as the service holds it, read from the server (this client keeps no cache).
struct DocumentSnapshot {
    QString path; // collection and document names, e.g. "account_backups/u1/snapshots/17"
    QString id; // the last name of the path
    bool exists = false;
    DocumentValue::Fields fields;

    const DocumentValue* field(const QString& name) const;
};

// Whether a listing also gives the missing documents: ids under which no document exists but
// documents of their subcollections do. They come with exists == false and no fields.
enum class MissingDocuments { Left, Listed };

// One page of a collection's documents.
struct DocumentPage {
    std::vector<DocumentSnapshot> documents;
    QString nextPageToken; // empty on the last page
};

// The cloud document database's REST API (v1) for the cloud app's project, authorised with
// the signed-in user's ID token. Paths are collection and document names joined by "/".
// Every call times out after 30 seconds; error answers throw CloudServiceError (service
// "Cloud Firestore", reason e.g. "PERMISSION_DENIED"); nobody signed in throws StateError
// "Sign in first.".
class DocumentDatabase {
public:
    // A missing document gives exists == false.
    QCoro::Task<DocumentSnapshot> get(QString path);
    // Writes the whole document (fields not given are removed), creating it when missing.
    // Server-timestamp fields get the service's time of the write.
    QCoro::Task<> set(QString path, DocumentValue::Fields fields);
    // Writes only the given top-level fields (server timestamps included) and keeps every other
    // field of the document, creating it when missing.
    QCoro::Task<> merge(QString path, DocumentValue::Fields fields);
    // The documents of one collection ordered by one field, descending, at most `limit`.
    QCoro::Task<std::vector<DocumentSnapshot>> queryDescending(QString collectionPath, QString orderField, int limit);
    // At most pageSize documents of one collection, by document id, from pageToken on.
    QCoro::Task<DocumentPage> listPage(QString collectionPath, int pageSize, QString pageToken = {},
                                       MissingDocuments missing = MissingDocuments::Left);
    // Every document of one collection. A page token that comes back a second time ends the
    // listing (with what was found so far) instead of looping.
    QCoro::Task<std::vector<DocumentSnapshot>> listAll(QString collectionPath,
                                                       MissingDocuments missing = MissingDocuments::Left);
    QCoro::Task<> remove(QString path);
    // Deletes every one of them in one write batch that is committed as a whole.
    QCoro::Task<> removeAll(QStringList paths);

    // The field path syntax: plain names stay, others are quoted in backticks.
    static QString fieldPath(const QStringList& names);

private:
    // Adds the ID token; the answer as it is.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // An error answer throws.
    QCoro::Task<HttpResponse> sendChecked(HttpRequest request);
};

} // namespace pelorin
