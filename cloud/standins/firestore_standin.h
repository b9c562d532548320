#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/firestore_documents.h"
#include "cloud/token_verifier.h"

#include <QString>

namespace pelorin::cloud {

// The document database's REST API (firestore.googleapis.com/v1/projects/P/databases/(default)/
// documents/...): get, list (with showMissing, also the names under which only subcollections
// hold documents), patch (a whole-document set, or an update mask), create, delete, :runQuery
// on one collection (where, orderBy, offset, limit, select) and :commit (batched update,
// delete and transform writes with preconditions and the server's REQUEST_TIME), applied all
// or nothing.
//
// Access, as the project's security rules would grant it: a caller with a valid ID token may
// read and write account_backups/UID/... and maritime_cv_backups/UID (and below) when UID is
// the token's uid; everything else is PERMISSION_DENIED.
class FirestoreStandin {
public:
    FirestoreStandin(FirestoreDocuments& documents, const TokenVerifier& verifier, QString project);

    static constexpr const char* host = "firestore.googleapis.com";
    bool serve(const HostRequest& request, httplib::Response& response);

    struct Context;

private:
    void getDocument(const Context& context, httplib::Response& response);
    void listDocuments(const Context& context, httplib::Response& response);
    void patchDocument(const Context& context, httplib::Response& response);
    void createDocument(const Context& context, httplib::Response& response);
    void deleteDocument(const Context& context, httplib::Response& response);
    void runQuery(const Context& context, httplib::Response& response);
    void commit(const Context& context, httplib::Response& response);

    FirestoreDocuments& m_documents;
    const TokenVerifier& m_verifier;
    QString m_project;
};

} // namespace pelorin::cloud
