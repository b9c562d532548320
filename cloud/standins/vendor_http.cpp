#include "cloud/standins/vendor_http.h"

#include "cloud/request_json.h"

#include <QByteArray>

#include <cctype>

namespace pelorin::cloud::vendor {

void answerJson(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    // Text from a request can be echoed here and may hold broken UTF-8. The replace handler writes
    // a replacement character for it, where the default handler would throw.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=UTF-8");
}

std::string statusForHttp(int code)
{
    switch (code) {
    case 400:
        return "INVALID_ARGUMENT";
    case 401:
        return "UNAUTHENTICATED";
    case 403:
        return "PERMISSION_DENIED";
    case 404:
        return "NOT_FOUND";
    case 409:
        return "ABORTED";
    case 412:
        return "FAILED_PRECONDITION";
    case 429:
        return "RESOURCE_EXHAUSTED";
    case 501:
        return "UNIMPLEMENTED";
    case 503:
        return "UNAVAILABLE";
    case 504:
        return "DEADLINE_EXCEEDED";
    default:
        // Codes without a case of their own fall back by class: 500 gives "INTERNAL", 405 gives
        // "UNKNOWN".
        return code >= 500 ? "INTERNAL" : "UNKNOWN";
    }
}

Json apiError(int code, const std::string& message, const std::string& status)
{
    return Json{{"error", Json{{"code", code}, {"message", message}, {"status", status}}}};
}

Json apiError(int code, const std::string& message, const std::string& status, const std::string& reason,
              const std::string& location, const std::string& locationType)
{
    Json detail = Json{{"message", message}, {"domain", "global"}, {"reason", reason}};
    // The location type is sent only along with a location; on its own it is dropped.
    if (!location.empty()) {
        detail["location"] = location;
        detail["locationType"] = locationType;
    }
    return Json{
        {"error", Json{{"code", code}, {"message", message}, {"errors", Json::array({detail})}, {"status", status}}}};
}

std::optional<std::string> bearerToken(const httplib::Request& request)
{
    if (!request.has_header("Authorization"))
        return std::nullopt;
    const std::string value = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    // A value no longer than the scheme has no token, and this check also keeps the loop below
    // within the text. The scheme matches in any letter case: "BEARER abc" has 10 characters, the
    // first 7 match, and "abc" is returned.
    if (value.size() <= scheme.size())
        return std::string();
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(value[i])) != scheme[i])
            return std::string();
    }
    return value.substr(scheme.size());
}

namespace {

std::string formDecode(std::string_view text)
{
    QByteArray bytes(text.data(), qsizetype(text.size()));
    // Plus signs must become spaces before the percent decoding, or an encoded plus would turn
    // into a space too: "a+b%2Bc" gives "a b+c".
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes).toStdString();
}

} // namespace

// Splits at "&" before decoding, so an encoded "&" or "=" stays inside its name or value. For
// "a=1&&a=2&b" the empty pair is skipped, emplace keeps the first "a" as "1", and "b" gets an
// empty value.
std::map<std::string, std::string> parseForm(std::string_view body)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            const std::string name = formDecode(pair.substr(0, equals));
            const std::string value = equals == std::string_view::npos ? std::string()
                                                                       : formDecode(pair.substr(equals + 1));
            fields.emplace(name, value);
        }
        // After the last pair the end is the body's size, so this moves one past it and ends the
        // loop.
        start = end + 1;
    }
    return fields;
}

bool hasMediaType(const httplib::Request& request, std::string_view mediaType)
{
    // Parameters and letter case are ignored: "Application/JSON; charset=utf-8" compares as
    // "application/json". The media type passed in must therefore be lower case.
    const QByteArray type
        = QByteArray::fromStdString(request.get_header_value("Content-Type")).split(';').first().trimmed().toLower();
    return type == QByteArray(mediaType.data(), qsizetype(mediaType.size()));
}

std::optional<std::map<std::string, std::string>> parseFields(const httplib::Request& request)
{
    if (hasMediaType(request, "application/json")) {
        const Json body = parseRequestJson(request.body);
        if (!body.is_object())
            return std::nullopt;
        std::map<std::string, std::string> fields;
        // Numbers and booleans are kept as their JSON text, so 5 becomes "5" and true becomes
        // "true". Nulls, arrays and nested objects are left out, and a caller sees them as missing
        // fields.
        for (const auto& [name, value] : body.items()) {
            if (value.is_string())
                fields.emplace(name, value.get<std::string>());
            else if (value.is_boolean() || value.is_number())
                fields.emplace(name, value.dump());
        }
        return fields;
    }
    // A body sent without a content type is read as a form.
    if (hasMediaType(request, "application/x-www-form-urlencoded") || request.get_header_value("Content-Type").empty())
        return parseForm(request.body);
    return std::nullopt;
}

bool requireApiKey(const httplib::Request& request, const QString& apiKey, httplib::Response& response)
{
    // The header counts only when the query has no key or an empty one; a wrong key in the query
    // is refused even if the header holds the right one. No key is answered 403, a wrong one 400.
    std::string given = request.get_param_value("key");
    if (given.empty())
        given = request.get_header_value("X-Goog-Api-Key");
    if (given.empty()) {
        answerJson(response, 403,
                   apiError(403,
                            "Method doesn't allow unregistered callers (callers without established identity). "
                            "Please use API Key or other form of API consumer identity to call this API.",
                            "PERMISSION_DENIED"));
        return false;
    }
    if (QString::fromStdString(given) != apiKey) {
        answerJson(response, 400,
                   apiError(400, "API key not valid. Please pass a valid API key.", "INVALID_ARGUMENT", "badRequest"));
        return false;
    }
    return true;
}

bool requireKeyedPost(const httplib::Request& request, const QString& apiKey, httplib::Response& response)
{
    if (request.method != "POST") {
        answerJson(response, 405, apiError(405, "Method not allowed.", "INVALID_ARGUMENT"));
        return false;
    }
    return requireApiKey(request, apiKey, response);
}

std::string percentEncode(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size())).toPercentEncoding().toStdString();
}

// Works in one pass, so the "&" of an entity just written is not escaped again. Both kinds of
// quote are replaced, which lets the result stand inside a quoted attribute as well as in text.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace pelorin::cloud::vendor
