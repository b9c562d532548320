#pragma once

#include <chrono>
#include <cstddef>

namespace pelorin::cloud {

// Request body caps, one per route. A declared length above its route's cap is answered 413
// before a byte of the body is read; a chunked body is cut off at the cap. Each cap is a few
// times the largest body Pelorin sends on the route (measured, written beside it).

// Drive uploads (pelorin-cloud --max-body-bytes). The largest is the drive backup: every record,
// with the attached files inline as Base64, sent as one multipart body (a few hundred bytes of
// framing and metadata besides). Its writer sets no limit, but the program reads whole-boat
// backup files of at most 200 MiB, so that is the size of backup it is built to carry; 256 MiB
// leaves room above it. Next come receipts of at most 15 MiB, CV files of 5 MiB, and the
// community banner and listing drafts of at most 1 MiB each, which also go to the drive.
inline constexpr size_t defaultMaxBodyBytes = size_t(256) * 1024 * 1024;

// Callable functions. The largest the program sends: a shared attachment of at most 512 KiB as
// Base64, 683 KiB with its JSON; then a crew manifest selection of at most 200 member ids
// (about 25 KiB); other calls carry texts the functions cap. No function needs more yet; one
// that does gets a named cap of its own here.
inline constexpr size_t functionMaxBodyBytes = size_t(1) * 1024 * 1024;
// The community function: an interest with the CV's PDF of at most 5 MiB as Base64 (6.7 MiB),
// its CV extract (eight texts of at most 2000 characters, under 64 KiB) and the contact.
inline constexpr size_t communityFunctionMaxBodyBytes = size_t(8) * 1024 * 1024;
// The advertisements function: a banner JPEG of at most 1 MiB as Base64 (1.34 MiB).
inline constexpr size_t advertisementFunctionMaxBodyBytes = size_t(2) * 1024 * 1024;

// Identity (accounts:signInWithIdp, about 2 KiB with the Google access token), secure token
// (the refresh form, under 1 KiB) and the VAT register (under 100 bytes).
inline constexpr size_t identityMaxBodyBytes = size_t(1) * 1024 * 1024;
inline constexpr size_t secureTokenMaxBodyBytes = size_t(1) * 1024 * 1024;
inline constexpr size_t registerMaxBodyBytes = size_t(1) * 1024 * 1024;

// The document database: the backup copy writes one 180 KiB chunk a request (240 KiB as Base64,
// 246 KiB with the document around it). A commit may carry up to 500 writes of small documents.
inline constexpr size_t documentDatabaseMaxBodyBytes = size_t(4) * 1024 * 1024;

// Everything else (sign-in, calendar events, drive metadata): small JSON or forms, all under
// 64 KiB as the program sends them.
inline constexpr size_t otherRouteMaxBodyBytes = size_t(1) * 1024 * 1024;

// The largest value the store can hold (SQLite's default length limit): no cap may go above it.
inline constexpr size_t maxStorableBytes = 1000000000;

// A request's line and headers must arrive within this time of the connection's opening, and
// may not be larger than maxRequestHeadBytes.
inline constexpr std::chrono::milliseconds defaultRequestHeadTimeout{10000};
inline constexpr size_t maxRequestHeadBytes = 64 * 1024;
// After its first second a body must keep arriving at this rate on average.
inline constexpr size_t minBodyBytesPerSecond = 64 * 1024;
inline constexpr std::chrono::milliseconds bodyRateGrace{1000};

// An answer must be taken at this rate on average after its first second, as bodies must be
// sent, and whole within the answer time-out (pelorin-cloud --answer-timeout); otherwise the
// connection is reset and what the answer reads from (a snapshot of the store) let go, so that
// no snapshot outlives the time-out and the write-ahead log is checkpointed behind it. The
// largest answers Pelorin reads (a 200 MiB backup download, a shared boat's records) take a
// second or two on loopback; two minutes leave room for a loaded machine.
inline constexpr size_t minAnswerBytesPerSecond = 64 * 1024;
inline constexpr std::chrono::milliseconds answerRateGrace{1000};
inline constexpr std::chrono::milliseconds defaultAnswerTimeout{120000};
// A kept-alive connection waits this long for its caller's next request (pelorin-cloud
// --idle-timeout); then it is closed.
inline constexpr std::chrono::milliseconds defaultIdleTimeout{5000};

// The shape a JSON request body may have, checked before any document is built from it.
inline constexpr size_t maxJsonObjectMembers = 10000;
inline constexpr size_t maxJsonArrayValues = 100000;
inline constexpr size_t maxJsonValuesPerBody = 1000000;

} // namespace pelorin::cloud
