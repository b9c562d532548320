#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

// Small helpers that Pelorin's functions and the stand-ins share: the time, random ids, hashes
// and the echo of a caller's text.
namespace pelorin::cloud::server {

// Now, from the application's clock (faked in tests), in milliseconds since the epoch.
qint64 nowMs();
// "2024-05-01T10:00:00.000Z"
std::string rfc3339Millis(qint64 msSinceEpoch);

// This many random bytes, Base64url without padding; throws StateError when no random bytes are
// available.
std::string randomBase64Url(int bytes);
std::string sha256Hex(std::string_view text);
std::string sha256Base64Url(std::string_view text);

// What of a caller's text a refusal repeats: its first 100 characters, never part of one, so
// that a message stays short however long the text it names.
std::string echoed(std::string_view text);

} // namespace pelorin::cloud::server
