#include "cloud/server_schema.h"

#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "cloud/cloud_json.h"

#include <QStringList>
#include <array>

namespace pelorin::cloud {

namespace {

// Every table in the form the earliest data folders have it; what came later are the steps
// after this one.
void serverSchemaTables(Database& db)
{
    db.executeScript(QStringLiteral(
        // The authentication stand-in's users; refresh tokens are kept only as their SHA-256.
        "CREATE TABLE IF NOT EXISTS identity_users ("
        " uid TEXT PRIMARY KEY, email TEXT, email_verified INTEGER NOT NULL DEFAULT 0,"
        " google_sub TEXT NOT NULL UNIQUE, claims TEXT NOT NULL DEFAULT '{}', disabled INTEGER NOT NULL DEFAULT 0,"
        " created_ms INTEGER NOT NULL, last_sign_in_ms INTEGER, last_refresh_ms INTEGER);"
        "CREATE INDEX IF NOT EXISTS identity_users_email ON identity_users (email COLLATE NOCASE);"
        "CREATE TABLE IF NOT EXISTS identity_refresh_tokens ("
        " token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, created_ms INTEGER NOT NULL);"

        // The OAuth stand-in's accounts, codes and tokens.
        "CREATE TABLE IF NOT EXISTS google_accounts ("
        " sub TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, created_ms INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS oauth_codes ("
        " code_hash TEXT PRIMARY KEY, client_id TEXT NOT NULL, redirect_uri TEXT NOT NULL,"
        " code_challenge TEXT NOT NULL, scope TEXT NOT NULL, sub TEXT NOT NULL,"
        " expires_ms INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS oauth_tokens ("
        " token_hash TEXT PRIMARY KEY, kind TEXT NOT NULL, client_id TEXT NOT NULL, sub TEXT NOT NULL,"
        " scope TEXT NOT NULL, expires_ms INTEGER, code_hash TEXT, refresh_hash TEXT,"
        " revoked INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX IF NOT EXISTS oauth_tokens_code ON oauth_tokens (code_hash);"

        // The drive stand-in. The content lives apart from the metadata, so listings and change
        // numbers never read past it however much the drive holds; change numbers come from
        // their index.
        "CREATE TABLE IF NOT EXISTS drive_files ("
        " id TEXT PRIMARY KEY, owner TEXT NOT NULL, is_root INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL,"
        " mime_type TEXT NOT NULL, parent TEXT, app_properties TEXT NOT NULL DEFAULT '{}',"
        " properties TEXT NOT NULL DEFAULT '{}', description TEXT, version INTEGER NOT NULL,"
        " created_ms INTEGER NOT NULL, modified_ms INTEGER NOT NULL, trashed INTEGER NOT NULL DEFAULT 0,"
        " size INTEGER NOT NULL DEFAULT 0, md5 TEXT NOT NULL DEFAULT '', change_seq INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS drive_contents (file_id TEXT PRIMARY KEY, content BLOB NOT NULL);"
        "CREATE INDEX IF NOT EXISTS drive_files_owner ON drive_files (owner, parent);"
        "CREATE INDEX IF NOT EXISTS drive_files_change ON drive_files (change_seq);"

        // The document database and calendar stand-ins.
        "CREATE TABLE IF NOT EXISTS firestore_documents ("
        " path TEXT PRIMARY KEY, collection TEXT NOT NULL, fields TEXT NOT NULL,"
        " create_time TEXT NOT NULL, update_time TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS firestore_documents_collection ON firestore_documents (collection, path);"
        "CREATE TABLE IF NOT EXISTS calendar_events ("
        " id TEXT NOT NULL, owner TEXT NOT NULL, resource TEXT NOT NULL, PRIMARY KEY (owner, id));"

        // Accounts an administrator suspended.
        "CREATE TABLE IF NOT EXISTS account_access ("
        " uid TEXT PRIMARY KEY, suspended INTEGER NOT NULL, updated_ms INTEGER NOT NULL,"
        " updated_by TEXT NOT NULL);"

        // Crew workspaces (shared boats), their invitations, members and what they share.
        // owner_uid and owner_email of an invitation name its sender: the owner or a captain.
        "CREATE TABLE IF NOT EXISTS crew_workspaces ("
        " id TEXT PRIMARY KEY, owner_uid TEXT NOT NULL, request_id TEXT NOT NULL, name TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL, UNIQUE (owner_uid, request_id));"
        "CREATE TABLE IF NOT EXISTS crew_invites ("
        " id TEXT PRIMARY KEY, workspace_id TEXT NOT NULL, owner_uid TEXT NOT NULL, owner_email TEXT NOT NULL,"
        " email TEXT NOT NULL, role TEXT NOT NULL, first_name TEXT, last_name TEXT, phone TEXT, crew_title TEXT,"
        " custom_crew_title TEXT, permissions TEXT NOT NULL, status TEXT NOT NULL, answered_uid TEXT,"
        " created_ms INTEGER NOT NULL, answered_ms INTEGER);"
        "CREATE INDEX IF NOT EXISTS crew_invites_email ON crew_invites (email, status);"
        "CREATE INDEX IF NOT EXISTS crew_invites_owner ON crew_invites (owner_uid, status);"
        "CREATE TABLE IF NOT EXISTS crew_members ("
        " workspace_id TEXT NOT NULL, uid TEXT NOT NULL, role TEXT NOT NULL, permissions TEXT NOT NULL,"
        " crew_title TEXT, custom_crew_title TEXT, created_ms INTEGER NOT NULL, PRIMARY KEY (workspace_id, uid));"
        "CREATE TABLE IF NOT EXISTS crew_revoked_members ("
        " workspace_id TEXT NOT NULL, uid TEXT NOT NULL, revision INTEGER NOT NULL, revoked_ms INTEGER NOT NULL,"
        " PRIMARY KEY (workspace_id, uid));"
        "CREATE TABLE IF NOT EXISTS crew_records ("
        " seq INTEGER PRIMARY KEY AUTOINCREMENT, workspace_id TEXT NOT NULL, table_key TEXT NOT NULL, id TEXT NOT NULL,"
        " revision INTEGER NOT NULL, data TEXT NOT NULL, attachment_name TEXT, attachment BLOB,"
        " UNIQUE (workspace_id, table_key, id));"
        "CREATE TABLE IF NOT EXISTS crew_commit_answers ("
        " uid TEXT NOT NULL, workspace_id TEXT NOT NULL, request_id TEXT NOT NULL, answer TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL, PRIMARY KEY (uid, workspace_id, request_id));"
        "CREATE TABLE IF NOT EXISTS crew_profiles ("
        " workspace_id TEXT PRIMARY KEY, profile TEXT NOT NULL, revision INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS crew_charter_meters ("
        " workspace_id TEXT PRIMARY KEY, readings TEXT NOT NULL, published_ms INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS crew_tasks ("
        " workspace_id TEXT NOT NULL, id TEXT NOT NULL, title TEXT NOT NULL, notes TEXT NOT NULL, status TEXT NOT NULL,"
        " due_date TEXT NOT NULL, assignee_uid TEXT NOT NULL, revision INTEGER NOT NULL,"
        " PRIMARY KEY (workspace_id, id));"
        "CREATE TABLE IF NOT EXISTS crew_manifest_consents ("
        " workspace_id TEXT NOT NULL, uid TEXT NOT NULL, allowed INTEGER NOT NULL, updated_ms INTEGER NOT NULL,"
        " PRIMARY KEY (workspace_id, uid));"
        "CREATE TABLE IF NOT EXISTS crew_manifest_selections ("
        " workspace_id TEXT NOT NULL, charter_id TEXT NOT NULL, selected TEXT NOT NULL, updated_ms INTEGER NOT NULL,"
        " PRIMARY KEY (workspace_id, charter_id));"
        "CREATE TABLE IF NOT EXISTS private_crew_profiles ("
        " uid TEXT PRIMARY KEY, profile TEXT NOT NULL, updated_ms INTEGER NOT NULL);"

        // Assistance at sea: profiles, alert choices, positions, incidents and their deliveries.
        "CREATE TABLE IF NOT EXISTS marivo_profiles ("
        " uid TEXT PRIMARY KEY, display_name TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '',"
        " show_phone INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS marivo_alert_preferences ("
        " boat_id TEXT NOT NULL, uid TEXT NOT NULL, enabled INTEGER NOT NULL, PRIMARY KEY (boat_id, uid));"
        "CREATE TABLE IF NOT EXISTS marivo_positions ("
        " boat_id TEXT NOT NULL, uid TEXT NOT NULL, latitude REAL NOT NULL, longitude REAL NOT NULL,"
        " accuracy REAL NOT NULL, observed_ms INTEGER NOT NULL, PRIMARY KEY (boat_id, uid));"
        "CREATE TABLE IF NOT EXISTS marivo_incidents ("
        " id TEXT PRIMARY KEY, uid TEXT NOT NULL, boat_id TEXT NOT NULL, request_id TEXT NOT NULL,"
        " status TEXT NOT NULL, details TEXT NOT NULL, contact_phone TEXT, latitude REAL NOT NULL,"
        " longitude REAL NOT NULL, sent_ms INTEGER, expires_ms INTEGER, UNIQUE (uid, request_id));"
        "CREATE TABLE IF NOT EXISTS marivo_deliveries ("
        " incident_id TEXT NOT NULL, boat_id TEXT NOT NULL, read INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY (incident_id, boat_id));"
        "CREATE TABLE IF NOT EXISTS marivo_dispatch_attempts (uid TEXT PRIMARY KEY, attempted_ms INTEGER NOT NULL);"

        // Each account's own VHF channel list.
        "CREATE TABLE IF NOT EXISTS vhf_channels ("
        " uid TEXT NOT NULL, id TEXT NOT NULL, position INTEGER NOT NULL,"
        " name TEXT NOT NULL, area TEXT NOT NULL, channel TEXT NOT NULL, note TEXT NOT NULL,"
        " PRIMARY KEY (uid, id));"

        // Advertisements and their banner images.
        "CREATE TABLE IF NOT EXISTS marine_advertisements ("
        " id TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,"
        " category TEXT NOT NULL, region TEXT NOT NULL, phone TEXT NOT NULL, website TEXT NOT NULL,"
        " image_url TEXT NOT NULL, drive_file_id TEXT NOT NULL, starts_at TEXT NOT NULL,"
        " ends_at TEXT NOT NULL, priority INTEGER NOT NULL, in_services INTEGER NOT NULL,"
        " in_community INTEGER NOT NULL, featured INTEGER NOT NULL, active INTEGER NOT NULL,"
        " created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS marine_banners ("
        " id TEXT PRIMARY KEY, bytes BLOB NOT NULL, created_ms INTEGER NOT NULL);"

        // The community board.
        "CREATE TABLE IF NOT EXISTS community_posts ("
        " id TEXT PRIMARY KEY, author_uid TEXT NOT NULL, request_id TEXT NOT NULL, category TEXT NOT NULL,"
        " specialty TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, status TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL, UNIQUE (author_uid, request_id));"
        "CREATE INDEX IF NOT EXISTS community_posts_feed ON community_posts (status, created_ms);"
        "CREATE INDEX IF NOT EXISTS community_posts_author ON community_posts (author_uid, created_ms);"
        "CREATE TABLE IF NOT EXISTS community_members (uid TEXT PRIMARY KEY, first_served_ms INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS community_blocks ("
        " blocker_uid TEXT NOT NULL, blocked_uid TEXT NOT NULL, created_ms INTEGER NOT NULL,"
        " PRIMARY KEY (blocker_uid, blocked_uid));"
        "CREATE TABLE IF NOT EXISTS community_reports ("
        " post_id TEXT NOT NULL, reporter_uid TEXT NOT NULL, reason TEXT NOT NULL, created_ms INTEGER NOT NULL,"
        " resolution TEXT, resolved_ms INTEGER, PRIMARY KEY (post_id, reporter_uid));"
        "CREATE INDEX IF NOT EXISTS community_reports_open ON community_reports (resolution, post_id);"
        "CREATE TABLE IF NOT EXISTS community_interests ("
        " post_id TEXT NOT NULL, member_uid TEXT NOT NULL, name TEXT NOT NULL, phone TEXT, email TEXT, cv TEXT,"
        " pdf_name TEXT, pdf_bytes BLOB, created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL,"
        " PRIMARY KEY (post_id, member_uid));"
        // Events addressed to one member (an interest in their post); a new post's events are
        // read from the posts themselves, so storage grows with posts, not posts × members.
        "CREATE TABLE IF NOT EXISTS community_events ("
        " id TEXT PRIMARY KEY, recipient_uid TEXT NOT NULL, type TEXT NOT NULL, post_id TEXT, post_title TEXT,"
        " interest_uid TEXT, read INTEGER NOT NULL DEFAULT 0, created_ms INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS community_events_recipient ON community_events (recipient_uid, created_ms);"
        // The new-post events a member has marked read.
        "CREATE TABLE IF NOT EXISTS community_post_reads ("
        " uid TEXT NOT NULL, post_id TEXT NOT NULL, PRIMARY KEY (uid, post_id)) WITHOUT ROWID;"));
}

// Table and column names here are constants of this file, never data. True when the column was
// missing and is now added.
bool serverSchemaAddColumn(Database& db, const QString& table, const QString& column, const QString& definition)
{
    if (db.tableColumns(table).contains(column))
        return false;
    db.executeScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, definition));
    return true;
}

// Folders from before kept the owner's e-mail only on the invitations he sent.
void serverSchemaWorkspaceOwnerEmail(Database& db)
{
    if (!serverSchemaAddColumn(db, QStringLiteral("crew_workspaces"), QStringLiteral("owner_email"),
                               QStringLiteral("TEXT")))
        return;
    db.executeScript(
        QStringLiteral("UPDATE crew_workspaces SET owner_email = (SELECT i.owner_email FROM crew_invites i"
                       " WHERE i.workspace_id = crew_workspaces.id AND i.owner_uid = crew_workspaces.owner_uid"
                       " AND i.owner_email <> '' ORDER BY i.created_ms DESC, i.id DESC LIMIT 1);"));
}

// Folders from before member changes gain the revision and the contact fields, which until then
// were read from the newest invitation the member accepted.
void serverSchemaMemberRevisions(Database& db)
{
    if (!serverSchemaAddColumn(db, QStringLiteral("crew_members"), QStringLiteral("revision"),
                               QStringLiteral("INTEGER NOT NULL DEFAULT 1")))
        return;
    for (const QString& column :
         {QStringLiteral("email"), QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("phone")})
        serverSchemaAddColumn(db, QStringLiteral("crew_members"), column, QStringLiteral("TEXT"));
    db.executeScript(QStringLiteral(
        "UPDATE crew_members SET (email, first_name, last_name, phone) = (SELECT i.email, i.first_name, i.last_name,"
        " i.phone FROM crew_invites i WHERE i.workspace_id = crew_members.workspace_id AND i.answered_uid = crew_members.uid"
        " AND i.status = 'accepted' ORDER BY i.answered_ms DESC, i.id DESC LIMIT 1);"));
}

// Folders from before invitation changes gain the revision.
void serverSchemaInviteRevisions(Database& db)
{
    serverSchemaAddColumn(db, QStringLiteral("crew_invites"), QStringLiteral("revision"),
                          QStringLiteral("INTEGER NOT NULL DEFAULT 1"));
}

// Folders from before the profile photo gain its column.
void serverSchemaIdentityPhotos(Database& db)
{
    serverSchemaAddColumn(db, QStringLiteral("identity_users"), QStringLiteral("photo_url"), QStringLiteral("TEXT"));
}

// Folders written before the split kept a drive file's content in its metadata row: move it over.
void serverSchemaDriveContents(Database& db)
{
    if (!db.tableColumns(QStringLiteral("drive_files")).contains(QStringLiteral("content")))
        return;
    db.executeScript(QStringLiteral(
        "INSERT OR REPLACE INTO drive_contents (file_id, content) SELECT id, content FROM drive_files WHERE content IS NOT NULL;"
        "ALTER TABLE drive_files DROP COLUMN content;"));
}

// A folder written when every new post was copied to every member: keep what was read, drop the
// copies, which the posts now give.
void serverSchemaCommunityPostReads(Database& db)
{
    db.executeScript(QStringLiteral(
        "INSERT OR IGNORE INTO community_post_reads (uid, post_id) SELECT recipient_uid, post_id FROM community_events"
        " WHERE type IN ('newJob', 'newListing', 'newCandidate') AND read <> 0 AND post_id IS NOT NULL;"
        "DELETE FROM community_events WHERE type IN ('newJob', 'newListing', 'newCandidate');"));
}

// What each workspace keeps (records, their data's bytes, their attachments' bytes), kept up to
// date by triggers on every write of the records, whoever writes them, so that a quota check
// reads one row instead of the whole workspace. Records from before are counted once.
void serverSchemaWorkspaceUsage(Database& db)
{
    const bool counted = db.tableExists(QStringLiteral("crew_workspace_usage"));
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS crew_workspace_usage ("
        " workspace_id TEXT PRIMARY KEY, records INTEGER NOT NULL, data_bytes INTEGER NOT NULL, attachment_bytes INTEGER NOT NULL);"
        "CREATE TRIGGER IF NOT EXISTS crew_records_usage_insert AFTER INSERT ON crew_records BEGIN"
        " INSERT INTO crew_workspace_usage (workspace_id, records, data_bytes, attachment_bytes)"
        " VALUES (NEW.workspace_id, 1, length(CAST(NEW.data AS BLOB)), COALESCE(length(NEW.attachment), 0))"
        " ON CONFLICT (workspace_id) DO UPDATE SET records = records + 1, data_bytes = data_bytes + excluded.data_bytes,"
        " attachment_bytes = attachment_bytes + excluded.attachment_bytes; END;"
        "CREATE TRIGGER IF NOT EXISTS crew_records_usage_delete AFTER DELETE ON crew_records BEGIN"
        " UPDATE crew_workspace_usage SET records = records - 1, data_bytes = data_bytes - length(CAST(OLD.data AS BLOB)),"
        " attachment_bytes = attachment_bytes - COALESCE(length(OLD.attachment), 0) WHERE workspace_id = OLD.workspace_id; END;"
        "CREATE TRIGGER IF NOT EXISTS crew_records_usage_update AFTER UPDATE OF data, attachment ON crew_records BEGIN"
        " UPDATE crew_workspace_usage SET data_bytes = data_bytes - length(CAST(OLD.data AS BLOB)) + length(CAST(NEW.data AS BLOB)),"
        " attachment_bytes = attachment_bytes - COALESCE(length(OLD.attachment), 0) + COALESCE(length(NEW.attachment), 0)"
        " WHERE workspace_id = NEW.workspace_id; END;"));
    if (!counted)
        db.executeScript(QStringLiteral(
            "INSERT INTO crew_workspace_usage (workspace_id, records, data_bytes, attachment_bytes)"
            " SELECT workspace_id, COUNT(*), SUM(length(CAST(data AS BLOB))), SUM(COALESCE(length(attachment), 0))"
            " FROM crew_records GROUP BY workspace_id;"));
}

// The public services the administrators keep, with their own table from this version on.
void serverSchemaPublicServices(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS marine_public_services ("
                       " id TEXT PRIMARY KEY, name TEXT NOT NULL, category TEXT NOT NULL, region TEXT NOT NULL,"
                       " city TEXT NOT NULL, address TEXT NOT NULL, phone TEXT NOT NULL, email TEXT NOT NULL,"
                       " website TEXT NOT NULL, vhf TEXT NOT NULL, description TEXT NOT NULL,"
                       " active INTEGER NOT NULL, created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL);"));
}

// A publish used to send the owner's whole boat row, his own contact and certificate details
// among them, and every member read them back. They leave the stored profiles; the revision
// moves on, so a member's save made from what he read before must refresh first and cannot send
// them back. The vessel particulars and the rest of the row stay: members may have saved those.
void serverSchemaProfilesWithoutOwnerDetails(Database& db)
{
    static const char* const ownerDetails[] = {
        "certificate_type",        "certificate_number", "certificate_authority", "certificate_issue_date",
        "certificate_expiry_date", "owner_legal_name",   "owner_tax_id",          "owner_representative",
        "owner_address",           "owner_phone",        "owner_email",
    };
    for (const Row& row : db.query(QStringLiteral("SELECT workspace_id, profile FROM crew_profiles"))) {
        Json profile = Json::parse(row["profile"].toText().toStdString(), nullptr, false);
        if (!profile.is_object())
            continue;
        std::size_t removed = 0;
        for (const char* key : ownerDetails)
            removed += profile.erase(key);
        if (removed > 0)
            db.execute(
                QStringLiteral("UPDATE crew_profiles SET profile = ?, revision = revision + 1 WHERE workspace_id = ?"),
                {QString::fromStdString(profile.dump()), row["workspace_id"]});
    }
}

// A receiver without dilution of precision gives a position without accuracy: the column takes
// NULL for it from this version on. SQLite cannot drop a NOT NULL, so the table is built anew.
void serverSchemaUnknownAccuracy(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE TABLE marivo_positions_rebuilt ("
                       " boat_id TEXT NOT NULL, uid TEXT NOT NULL, latitude REAL NOT NULL, longitude REAL NOT NULL,"
                       " accuracy REAL, observed_ms INTEGER NOT NULL, PRIMARY KEY (boat_id, uid));"
                       "INSERT INTO marivo_positions_rebuilt (boat_id, uid, latitude, longitude, accuracy, observed_ms)"
                       " SELECT boat_id, uid, latitude, longitude, accuracy, observed_ms FROM marivo_positions;"
                       "DROP TABLE marivo_positions;"
                       "ALTER TABLE marivo_positions_rebuilt RENAME TO marivo_positions;"));
}

// Lists answered in pages read along indexes in their order, never through a sort of what they
// list. What each account keeps of calendar events and drive files (content and metadata), and
// what each workspace keeps of the answers to its change sets, is counted by triggers as
// crew_workspace_usage counts the records, so a quota check reads one row; what is stored from
// before is counted once.
void serverSchemaListingsAndUsage(Database& db)
{
    db.executeScript(
        QStringLiteral("CREATE INDEX IF NOT EXISTS crew_records_pages ON crew_records (workspace_id, table_key, seq);"
                       "CREATE INDEX IF NOT EXISTS crew_tasks_listing ON crew_tasks (workspace_id);"
                       "CREATE INDEX IF NOT EXISTS calendar_events_listing ON calendar_events (owner);"
                       "CREATE INDEX IF NOT EXISTS drive_files_listing ON drive_files (owner);"
                       "CREATE INDEX IF NOT EXISTS marine_public_services_listing"
                       " ON marine_public_services (name COLLATE NOCASE, created_ms);"));

    const bool answersCounted = !serverSchemaAddColumn(db, QStringLiteral("crew_workspace_usage"),
                                                       QStringLiteral("answer_bytes"),
                                                       QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    db.executeScript(QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS crew_commit_answers_usage_insert AFTER INSERT ON crew_commit_answers BEGIN"
        " INSERT INTO crew_workspace_usage (workspace_id, records, data_bytes, attachment_bytes, answer_bytes)"
        " VALUES (NEW.workspace_id, 0, 0, 0, length(CAST(NEW.answer AS BLOB)))"
        " ON CONFLICT (workspace_id) DO UPDATE SET answer_bytes = answer_bytes + excluded.answer_bytes; END;"
        "CREATE TRIGGER IF NOT EXISTS crew_commit_answers_usage_delete AFTER DELETE ON crew_commit_answers BEGIN"
        " UPDATE crew_workspace_usage SET answer_bytes = answer_bytes - length(CAST(OLD.answer AS BLOB))"
        " WHERE workspace_id = OLD.workspace_id; END;"));
    if (!answersCounted)
        db.executeScript(QStringLiteral(
            "INSERT INTO crew_workspace_usage (workspace_id, records, data_bytes, attachment_bytes, answer_bytes)"
            " SELECT workspace_id, 0, 0, 0, SUM(length(CAST(answer AS BLOB))) FROM crew_commit_answers"
            " GROUP BY workspace_id ON CONFLICT (workspace_id) DO UPDATE SET answer_bytes = excluded.answer_bytes;"));

    const bool eventsCounted = db.tableExists(QStringLiteral("calendar_usage"));
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS calendar_usage (owner TEXT PRIMARY KEY, events INTEGER NOT NULL, bytes INTEGER NOT NULL);"
        "CREATE TRIGGER IF NOT EXISTS calendar_events_usage_insert AFTER INSERT ON calendar_events BEGIN"
        " INSERT INTO calendar_usage (owner, events, bytes) VALUES (NEW.owner, 1, length(CAST(NEW.resource AS BLOB)))"
        " ON CONFLICT (owner) DO UPDATE SET events = events + 1, bytes = bytes + excluded.bytes; END;"
        "CREATE TRIGGER IF NOT EXISTS calendar_events_usage_delete AFTER DELETE ON calendar_events BEGIN"
        " UPDATE calendar_usage SET events = events - 1, bytes = bytes - length(CAST(OLD.resource AS BLOB))"
        " WHERE owner = OLD.owner; END;"
        "CREATE TRIGGER IF NOT EXISTS calendar_events_usage_update AFTER UPDATE OF resource ON calendar_events BEGIN"
        " UPDATE calendar_usage SET bytes = bytes - length(CAST(OLD.resource AS BLOB)) + length(CAST(NEW.resource AS BLOB))"
        " WHERE owner = NEW.owner; END;"));
    if (!eventsCounted)
        db.executeScript(QStringLiteral("INSERT INTO calendar_usage (owner, events, bytes)"
                                        " SELECT owner, COUNT(*), SUM(length(CAST(resource AS BLOB)))"
                                        " FROM calendar_events GROUP BY owner;"));

    // A file's bytes: its content's size and its metadata as stored.
    const QString newBytes = QStringLiteral(
        "(NEW.size + length(CAST(NEW.name AS BLOB)) + length(CAST(NEW.mime_type AS BLOB))"
        " + COALESCE(length(CAST(NEW.description AS BLOB)), 0) + length(CAST(NEW.app_properties AS BLOB))"
        " + length(CAST(NEW.properties AS BLOB)))");
    const QString oldBytes = QString(newBytes).replace(QStringLiteral("NEW."), QStringLiteral("OLD."));
    const QString storedBytes = QString(newBytes).remove(QStringLiteral("NEW."));
    const bool filesCounted = db.tableExists(QStringLiteral("drive_usage"));
    db.executeScript(
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS drive_usage (owner TEXT PRIMARY KEY, bytes INTEGER NOT NULL);"
            "CREATE TRIGGER IF NOT EXISTS drive_files_usage_insert AFTER INSERT ON drive_files BEGIN"
            " INSERT INTO drive_usage (owner, bytes) VALUES (NEW.owner, %1)"
            " ON CONFLICT (owner) DO UPDATE SET bytes = bytes + excluded.bytes; END;"
            "CREATE TRIGGER IF NOT EXISTS drive_files_usage_delete AFTER DELETE ON drive_files BEGIN"
            " UPDATE drive_usage SET bytes = bytes - %2 WHERE owner = OLD.owner; END;"
            "CREATE TRIGGER IF NOT EXISTS drive_files_usage_update AFTER UPDATE OF size, name, mime_type, description,"
            " app_properties, properties ON drive_files BEGIN"
            " UPDATE drive_usage SET bytes = bytes - %2 + %1 WHERE owner = NEW.owner; END;")
            .arg(newBytes, oldBytes));
    if (!filesCounted)
        db.executeScript(
            QStringLiteral(
                "INSERT INTO drive_usage (owner, bytes) SELECT owner, SUM(%1) FROM drive_files GROUP BY owner;")
                .arg(storedBytes));
}

// A member's program whose shared boat went with its workspace tells the member the boat is gone,
// not that the member was removed: the deletion is noted for each member it ended, for a while,
// under a digest of the workspace's id, so nothing left names the workspace.
void serverSchemaDeletedMemberships(Database& db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS crew_deleted_memberships ("
        " uid TEXT NOT NULL, workspace_digest TEXT NOT NULL, deleted_ms INTEGER NOT NULL,"
        " PRIMARY KEY (uid, workspace_digest));"
        "CREATE INDEX IF NOT EXISTS crew_deleted_memberships_age ON crew_deleted_memberships (deleted_ms);"));
}

// Step n brings a store to version n. Append only: a step once released never changes, since
// stores at its version have run it already.
const std::array<void (*)(Database&), 13> serverSchemaSteps{{
    &serverSchemaTables,
    &serverSchemaWorkspaceOwnerEmail,
    &serverSchemaMemberRevisions,
    &serverSchemaInviteRevisions,
    &serverSchemaIdentityPhotos,
    &serverSchemaDriveContents,
    &serverSchemaCommunityPostReads,
    &serverSchemaWorkspaceUsage,
    &serverSchemaPublicServices,
    &serverSchemaProfilesWithoutOwnerDetails,
    &serverSchemaUnknownAccuracy,
    &serverSchemaListingsAndUsage,
    &serverSchemaDeletedMemberships,
}};

} // namespace

int ServerSchema::currentVersion()
{
    return int(serverSchemaSteps.size());
}

void ServerSchema::upgrade(Database& db)
{
    Transaction transaction(db);
    const int stored = transaction.database().userVersion();
    if (stored > currentVersion())
        throw StateError(
            QStringLiteral(
                "The cloud data in %1 was written by a newer pelorin-cloud (layout %2; this one knows up to %3).")
                .arg(db.path())
                .arg(stored)
                .arg(currentVersion()));
    if (stored == currentVersion())
        return;
    for (int version = stored + 1; version <= currentVersion(); ++version)
        serverSchemaSteps[size_t(version - 1)](transaction.database());
    transaction.database().setUserVersion(currentVersion());
    transaction.commit();
}

} // namespace pelorin::cloud
