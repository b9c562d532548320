#pragma once

#include "app/store/database.h"

#include <QString>
#include <chrono>
#include <vector>

namespace pelorin::cloud {

// The members of crew workspaces. A member row holds the access and the contact fields of the
// invitation it came from, and a revision every change raises. Revoking a member removes the
// row, so every access check finds a stranger; the revision it had is kept beside, so a member
// who joins again never reuses one and a change read before the removal stays stale.

// Whether uid is an active member of the workspace.
bool crewMemberExists(Database& db, const QString& workspaceId, const QString& uid);

// Makes uid, not an active member (crewMemberExists), a member from an accepted invitation row
// (a crew_invites row), past any revision a former membership had.
void joinCrewMember(Database& db, const Row& invite, const QString& uid, qint64 nowMs);

// Removes the member, whose current revision the caller has checked, and keeps that revision.
void revokeCrewMember(Database& db, const QString& workspaceId, const QString& uid, qint64 revision, qint64 nowMs);

// How long a member is told that a deletion, not a removal, ended the membership.
inline constexpr std::chrono::hours kCrewDeletionNoteLifetime{24 * 30};
// At most this many such workspaces are told and kept for a member, the newest.
inline constexpr int kCrewDeletionNotesListed = 100;

// Notes, inside the caller's transaction, that the workspace's deletion ended each active
// membership (removed members were told before and learn nothing of it), and forgets the
// notes older than their lifetime. A note keeps the SHA-256 (lower-case hex) of the workspace's
// id, never the id: only those who knew the id can tell which workspace it was.
void noteCrewWorkspaceDeleted(Database& db, const QString& workspaceId, qint64 nowMs);

// The digests of the workspaces whose deletion ended uid's membership within the notes'
// lifetime, newest first.
std::vector<QString> crewDeletedWorkspaceDigests(Database& db, const QString& uid, qint64 nowMs);

// Removes a workspace's members and their kept revisions; runs inside the caller's transaction.
void forgetCrewMembers(Database& db, const QString& workspaceId);

} // namespace pelorin::cloud
