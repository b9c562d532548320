#include "cloud/body_nesting_gate.h"

#include "cloud/callable_error.h"
#include "cloud/functions_router.h"
#include "cloud/json_nesting.h"
#include "cloud/standins/drive_standin.h"
#include "cloud/standins/firestore_standin.h"
#include "cloud/standins/google_oauth_standin.h"
#include "cloud/standins/vendor_http.h"

namespace pelorin::cloud {

namespace {

constexpr const char* tooDeepMessage = "Invalid JSON payload received. Nesting too deep.";

} // namespace

bool refuseDeeplyNestedBody(const HostRequest& request, httplib::Response& response)
{
    if (request.host == DriveStandin::host && DriveStandin::carriesFileContent(request.path))
        return false;
    if (jsonNestingWithin(request.http.body))
        return false;
    if (FunctionsRouter::servesHost(request.host)) {
        const CallableError error(CallableStatus::InvalidArgument, "Bad Request");
        vendor::answerJson(response, httpStatus(error.status()), error.toJson());
    } else if (request.host == GoogleOAuthStandin::tokenHost || request.host == GoogleOAuthStandin::authorizationHost) {
        vendor::answerJson(response, 400, Json{{"error", "invalid_request"}, {"error_description", "Invalid request body."}});
    } else if (request.host == FirestoreStandin::host) {
        vendor::answerJson(response, 400, vendor::apiError(400, tooDeepMessage, "INVALID_ARGUMENT"));
    } else {
        vendor::answerJson(response, 400, vendor::apiError(400, tooDeepMessage, "INVALID_ARGUMENT", "parseError"));
    }
    return true;
}

} // namespace pelorin::cloud
