/*
 * Maps each callable status to its wire name and HTTP code, and builds the error object that
 * carries the name. statusName and httpStatus both read statusInfo, so the pair for a status is
 * kept in one place. The three constructors meet in the std::string one, and toJson leaves the
 * HTTP code to the caller.
 */
#include "cloud/callable_error.h"

namespace pelorin::cloud {

namespace {

struct StatusInfo {
    const char* name;
    int http;
};

StatusInfo statusInfo(CallableStatus status)
{
    // Several statuses share an HTTP code, 400 for InvalidArgument, FailedPrecondition and
    // OutOfRange, so only the name tells them apart. Without a default case, compilers that check
    // enum switches can point out a missing status.
    switch (status) {
    case CallableStatus::Cancelled:
        return {"CANCELLED", 499};
    case CallableStatus::Unknown:
        return {"UNKNOWN", 500};
    case CallableStatus::InvalidArgument:
        return {"INVALID_ARGUMENT", 400};
    case CallableStatus::DeadlineExceeded:
        return {"DEADLINE_EXCEEDED", 504};
    case CallableStatus::NotFound:
        return {"NOT_FOUND", 404};
    case CallableStatus::AlreadyExists:
        return {"ALREADY_EXISTS", 409};
    case CallableStatus::PermissionDenied:
        return {"PERMISSION_DENIED", 403};
    case CallableStatus::ResourceExhausted:
        return {"RESOURCE_EXHAUSTED", 429};
    case CallableStatus::FailedPrecondition:
        return {"FAILED_PRECONDITION", 400};
    case CallableStatus::Aborted:
        return {"ABORTED", 409};
    case CallableStatus::OutOfRange:
        return {"OUT_OF_RANGE", 400};
    case CallableStatus::Unimplemented:
        return {"UNIMPLEMENTED", 501};
    case CallableStatus::Internal:
        return {"INTERNAL", 500};
    case CallableStatus::Unavailable:
        return {"UNAVAILABLE", 503};
    case CallableStatus::DataLoss:
        return {"DATA_LOSS", 500};
    case CallableStatus::Unauthenticated:
        return {"UNAUTHENTICATED", 401};
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return {"INTERNAL", 500};
}

} // namespace

const char* statusName(CallableStatus status)
{
    return statusInfo(status).name;
}

int httpStatus(CallableStatus status)
{
    return statusInfo(status).http;
}

CallableError::CallableError(CallableStatus status, std::string message, std::optional<Json> details)
    : m_status(status), m_message(std::move(message)), m_details(std::move(details))
{
}

CallableError::CallableError(CallableStatus status, const QString& message, std::optional<Json> details)
    : CallableError(status, message.toStdString(), std::move(details))
{
}

// A string literal can convert to both std::string and QString; this exact match keeps such calls
// from being ambiguous.
CallableError::CallableError(CallableStatus status, const char* message, std::optional<Json> details)
    : CallableError(status, std::string(message), std::move(details))
{
}

Json CallableError::toJson() const
{
    Json error = Json::object();
    error["status"] = statusName(m_status);
    error["message"] = m_message;
    if (m_details)
        error["details"] = *m_details;
    return Json{{"error", error}};
}

} // namespace pelorin::cloud
