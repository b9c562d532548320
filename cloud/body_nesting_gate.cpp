/*
 * Measures a JSON body before it is parsed and writes the 400 that turns it away.
 * refuseHostileJsonBody decides whether and why to refuse, then answerInvalidJsonBody picks the
 * error form from the host; the service's dispatch also calls the latter when a value of the wrong
 * type makes a handler throw.
 */
#include "cloud/body_nesting_gate.h"

#include "cloud/callable_error.h"
#include "cloud/functions_router.h"
#include "cloud/json_nesting.h"
#include "cloud/request_json.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_standin.h"
#include "cloud/standins/google_oauth_standin.h"
#include "cloud/standins/vendor_http.h"

namespace pelorin::cloud {

namespace {

constexpr const char* tooDeepMessage = "Invalid JSON payload received. Nesting too deep.";
constexpr const char* tooLargeMessage = "Invalid JSON payload received. Too many members or values.";

} // namespace

void answerInvalidJsonBody(const std::string& host, const char* message, httplib::Response& response)
{
    // A handler may have filled part of the response before its JSON access threw, so the answer
    // starts from a fresh one.
    response = httplib::Response();
    if (FunctionsRouter::servesHost(host)) {
        const CallableError error(CallableStatus::InvalidArgument, "Bad Request");
        vendor::answerJson(response, httpStatus(error.status()), error.toJson());
    } else if (host == GoogleOAuthStandin::tokenHost || host == GoogleOAuthStandin::authorizationHost) {
        vendor::answerJson(response, 400,
                           Json{{"error", "invalid_request"}, {"error_description", "Invalid request body."}});
    } else if (host == FirestoreStandin::host) {
        vendor::answerJson(response, 400, vendor::apiError(400, message, "INVALID_ARGUMENT"));
    } else {
        vendor::answerJson(response, 400, vendor::apiError(400, message, "INVALID_ARGUMENT", "parseError"));
    }
}

bool refuseHostileJsonBody(const HostRequest& request, httplib::Response& response)
{
    if (request.host == DriveStandin::host && DriveStandin::carriesFileContent(request.path))
        return false;
    // The shape check runs only on a body that passed the nesting check, so one that fails both is
    // reported as too deep.
    const bool nested = !jsonNestingWithin(request.http.body);
    if (!nested && jsonShapeWithin(request.http.body))
        return false;
    answerInvalidJsonBody(request.host, nested ? tooDeepMessage : tooLargeMessage, response);
    return true;
}

} // namespace pelorin::cloud
