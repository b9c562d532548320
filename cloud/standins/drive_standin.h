#pragma once

#include "cloud/host_registry.h"
#include "cloud/standins/drive_files.h"
#include "cloud/standins/google_oauth_store.h"

namespace pelorin::cloud {

// The drive (www.googleapis.com/drive/v3 and /upload/drive/v3) for the stand-in's OAuth access
// tokens: files list with q, fields, pageSize, pageToken and orderBy; get (metadata or
// alt=media); create (metadata only, uploadType=media or multipart); update (metadata,
// addParents/removeParents, trashed; content by uploadType=media or multipart); delete; about.
// Each account sees only its own files: another account's file is "not found". Every change
// bumps the file's version.
class DriveStandin {
public:
    DriveStandin(DriveFiles& files, GoogleOAuthStore& google);

    static constexpr const char* host = "www.googleapis.com";
    bool serve(const HostRequest& request, httplib::Response& response);
    // True for the upload paths, whose bodies carry a file's content rather than JSON.
    static bool carriesFileContent(const std::string& path) { return path.starts_with("/upload/"); }
    // Answers 401 or 403 as serve() would when the request's token may not use the drive; true
    // when it answered. Uploads are checked so before a byte of their body is read.
    bool refuseUnauthorized(const httplib::Request& http, httplib::Response& response) const;

private:
    struct Call;
    void list(const Call& call, httplib::Response& response);
    void get(const Call& call, const QString& id, httplib::Response& response);
    void create(const Call& call, bool upload, httplib::Response& response);
    void update(const Call& call, const QString& id, bool upload, httplib::Response& response);
    void remove(const Call& call, const QString& id, httplib::Response& response);
    void about(const Call& call, httplib::Response& response);

    // Throws the 401 or 403 failure for a token that may not use the drive.
    OAuthGrant grantFor(const httplib::Request& http) const;
    DriveFile existing(const Call& call, const QString& id);
    QString folderFor(const Call& call, const QString& id);

    DriveFiles& m_files;
    GoogleOAuthStore& m_google;
};

} // namespace pelorin::cloud
