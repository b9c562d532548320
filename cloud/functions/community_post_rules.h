#pragma once

#include "cloud/cloud_json.h"
#include "cloud/verified_caller.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelorin::cloud {

// What the board sends for a listing, checked; every refusal is INVALID_ARGUMENT.
struct CommunityDraft {
    QString category;
    QString specialty; // empty, or one of the category's specialties
    QString title; // trimmed
    QString body;
};

// Who declares interest and how the author may reach them.
struct CommunityContact {
    QString name;
    QString phone; // "+" and digits only; empty when the member left it out
    QString email; // the token's verified e-mail; empty when not sent
};

struct CommunityPdf {
    QString name; // a safe file name
    QByteArray bytes;
};

constexpr int kCommunityTitleMaxLength = 100;
constexpr int kCommunityBodyMaxUnits = 2000;
constexpr int kCommunityRequestIdMaxLength = 64;
constexpr int kCommunityNameMaxLength = 100;
constexpr int kCommunityCvTextMaxLength = 2000;
constexpr int kCommunityReasonMaxLength = 300;
constexpr qsizetype kCommunityPdfMaxBytes = 5 * 1024 * 1024;
constexpr int kCommunityPdfNameMaxLength = 90;

// The five categories, in the order the board offers them.
const QStringList& communityCategories();
// The specialty keys of a category (none for most).
const QStringList& communitySpecialties(const QString& category);

// A post's fields from "category", "specialty", "title" and "body".
CommunityDraft communityDraftFrom(const Json& data);
// "requestId": 1 to 64 printable ASCII characters, kept as sent.
QString communityRequestId(const Json& data);
// An id argument ("postId", "eventId", "interestUid"): a non-empty text of at most 128 characters.
QString communityIdArgument(const Json& data, const char* name);
// The report's reason, trimmed; may be empty.
QString communityReason(const Json& data);

// "name" and "phone" or "email": an e-mail is taken only when it is the caller's verified one.
CommunityContact communityContactFrom(const Json& data, const VerifiedCaller& caller);
// "cv": only the eight extract keys, each a text of at most 2000 characters; empty texts are
// dropped. Refused when missing and required, or when nothing is left.
std::optional<Json> communityCvFrom(const Json& data, bool required);
// "pdf" {"name", "bytes"}: standard Base64 of at most 5 MiB of a PDF file.
CommunityPdf communityPdfFrom(const Json& data);
// A file name with no folder, control or reserved character, at most 90 characters;
// "Maritime CV.pdf" when nothing is left.
QString safeCommunityPdfName(const QString& name);

// A body that marks its author as seeking work: the marker line anywhere in it.
bool isSeekingWorkBody(const QString& body);
// The event a new post gives the other members: "newCandidate", "newJob" or "newListing".
const char* newPostEventType(const QString& category, const QString& body);

} // namespace pelorin::cloud
