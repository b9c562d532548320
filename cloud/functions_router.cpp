/*
 * Takes an HTTP request from a functions host through to the registered handler and writes the
 * callable-protocol answer. handle() turns the path into a function name, checks the request step
 * by step, and stops at the first failure with an error answer. What passes becomes a CallContext
 * holding the caller and the data. The handler's outcome is then written whole, streamed in
 * pieces, or turned into an error if it threw.
 */
#include "cloud/functions_router.h"

#include "cloud/callable_error.h"
#include "cloud/request_json.h"
#include "cloud/standins/vendor_http.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

namespace pelorin::cloud {

namespace {

constexpr std::string_view functionsDomain = ".cloudfunctions.net";

void answer(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8; the default one would
    // throw while the answer is being written.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
}

void answerError(httplib::Response& response, const CallableError& error)
{
    answer(response, httpStatus(error.status()), error.toJson());
}

// The same bytes answer() would write for {"result": <the pieces>}.
void answerStreamedResult(httplib::Response& response, AnswerPieces result)
{
    // Counts the parts: 0 the opening, 1 the pieces, 2 the closing brace. It is held by pointer
    // because the lambda is not mutable, and copies of it share the one count.
    auto stage = std::make_shared<int>(0);
    answerStreamed(response, 200, "application/json; charset=utf-8",
                   [stage, result = std::move(result)](std::string& out) {
        if (*stage == 0) {
            out += "{\"result\":";
            *stage = 1;
            return true;
        }
        // The piece appended by the last call stays in out, and the brace follows it at once:
        // pieces "[1," and "2]" give {"result":[1,2]}.
        if (*stage == 1 && result(out))
            return true;
        *stage = 2;
        out += '}';
        return false;
    });
}

// Parameters and case are ignored, so "Application/JSON; charset=utf-8" passes. An absent header
// arrives as an empty text and fails.
bool isJsonContentType(const std::string& value)
{
    const QByteArray mediaType = QByteArray::fromStdString(value).split(';').first().trimmed().toLower();
    return mediaType == "application/json";
}

} // namespace

FunctionsRouter::FunctionsRouter(const FunctionRegistry& functions, const TokenVerifier& verifier)
    : m_functions(functions), m_verifier(verifier)
{
}

void FunctionsRouter::refuseSuspended(SuspensionCheck isSuspended)
{
    m_isSuspended = std::move(isSuspended);
}

bool FunctionsRouter::servesHost(const std::string& host)
{
    // The size test refuses the bare domain with nothing in front of its dot.
    return host.size() > functionsDomain.size() && host.ends_with(functionsDomain);
}

void FunctionsRouter::handle(const HostRequest& request, httplib::Response& response) const
{
    // "/checkVatVies" gives "checkVatVies"; a further slash in the name means not found without
    // asking the registry.
    const std::string name = request.path.size() > 1 ? request.path.substr(1) : std::string();
    const auto function = name.find('/') == std::string::npos ? m_functions.find(name) : std::nullopt;
    if (!function)
        return answerError(response, CallableError(CallableStatus::NotFound, "Function not found"));

    const httplib::Request& http = request.http;
    const auto badRequest = [] { return CallableError(CallableStatus::InvalidArgument, "Bad Request"); };
    if (http.method != "POST" || !isJsonContentType(http.get_header_value("Content-Type")))
        return answerError(response, badRequest());

    // The caller is known before the body is parsed; the data then move, never copied.
    std::optional<VerifiedCaller> caller;
    const auto unauthenticated = [] { return CallableError(CallableStatus::Unauthenticated, "Unauthenticated"); };
    // A token that is sent must be valid even for a public function; leaving it out is what makes
    // a public call anonymous.
    if (const auto token = vendor::bearerToken(http)) {
        caller = m_verifier.verify(*token);
        if (!caller)
            return answerError(response, unauthenticated());
    } else if (function->access != FunctionAccess::Public) {
        return answerError(response, unauthenticated());
    }
    Json body = parseRequestJson(http.body);
    if (!body.is_object() || body.size() != 1 || !body.contains("data"))
        return answerError(response, badRequest());
    // Anonymous callers have no account to check, and without a SuspensionCheck nobody is refused
    // here.
    if (caller && function->access != FunctionAccess::SignedInEvenSuspended && m_isSuspended && m_isSuspended(*caller))
        return answerError(response, CallableError(CallableStatus::PermissionDenied, "This account is suspended."));
    CallContext call{name, std::move(caller), std::move(body["data"])};

    try {
        const Json result = function->handler(call);
        // A streamedResult left in the call takes the place of the returned value, which is then
        // not sent.
        if (call.streamedResult)
            return answerStreamedResult(response, std::move(call.streamedResult));
        answer(response, 200, Json{{"result", result}});
    } catch (const CallableError& error) {
        answerError(response, error);
    } catch (...) {
        // Whatever else went wrong stays on the server: the caller learns only that it failed.
        answerError(response, CallableError(CallableStatus::Internal, "INTERNAL"));
    }
}

} // namespace pelorin::cloud
