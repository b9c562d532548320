#pragma once

#include "cloud/cloud_json.h"
#include "cloud/server_support.h"

#include <httplib.h>

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Small pieces of HTTP that every stand-in speaks the same way as the vendor.
namespace pelorin::cloud::vendor {

void answerJson(httplib::Response& response, int status, const Json& body);

// The Google APIs error body: {"error": {"code", "message", "status"}}.
Json apiError(int code, const std::string& message, const std::string& status);
// The same with the older "errors" list that the drive and identity services still send.
Json apiError(int code, const std::string& message, const std::string& status, const std::string& reason,
              const std::string& location = {}, const std::string& locationType = {});
// "INVALID_ARGUMENT" for 400, "UNAUTHENTICATED" for 401 and so on.
std::string statusForHttp(int code);

// The token of an "Authorization: Bearer ..." header; nullopt without the header, an empty
// token when the header is not a bearer token.
std::optional<std::string> bearerToken(const httplib::Request& request);

// A form body (application/x-www-form-urlencoded); the first value of a repeated name wins.
std::map<std::string, std::string> parseForm(std::string_view body);
// The fields of a POST: a form body, or the members of a JSON object whose values are texts.
// nullopt when the body is neither.
std::optional<std::map<std::string, std::string>> parseFields(const httplib::Request& request);
std::string percentEncode(std::string_view text);
bool hasMediaType(const httplib::Request& request, std::string_view mediaType);

// True when the request carries this API key (query "key" or header X-Goog-Api-Key);
// otherwise answers the vendor's refusal and returns false.
bool requireApiKey(const httplib::Request& request, const QString& apiKey, httplib::Response& response);
// The same for a POST-only method: any other method is answered 405 first.
bool requireKeyedPost(const httplib::Request& request, const QString& apiKey, httplib::Response& response);

// The server's own helpers, by the names the stand-ins call them.
using server::echoed;
using server::nowMs;
using server::randomBase64Url;
using server::rfc3339Millis;
using server::sha256Base64Url;
using server::sha256Hex;

std::string htmlEscape(std::string_view text);

// Texts of at most this many bytes; longer ones are refused before they are stored.
constexpr size_t maxTextBytes = 4096;

} // namespace pelorin::cloud::vendor
