#pragma once

#include "cloud/cloud_json.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace pelorin::cloud {

// The status codes of the callable-function protocol.
enum class CallableStatus {
    Cancelled,
    Unknown,
    InvalidArgument,
    DeadlineExceeded,
    NotFound,
    AlreadyExists,
    PermissionDenied,
    ResourceExhausted,
    FailedPrecondition,
    Aborted,
    OutOfRange,
    Unimplemented,
    Internal,
    Unavailable,
    DataLoss,
    Unauthenticated,
};

// The wire name, e.g. "INVALID_ARGUMENT".
const char* statusName(CallableStatus status);
// The HTTP status the protocol answers with, e.g. 400.
int httpStatus(CallableStatus status);

// What a function throws to answer with an error. The message reaches the caller as it stands.
class CallableError : public std::exception {
public:
    CallableError(CallableStatus status, std::string message, std::optional<Json> details = std::nullopt);
    CallableError(CallableStatus status, const QString& message, std::optional<Json> details = std::nullopt);
    CallableError(CallableStatus status, const char* message, std::optional<Json> details = std::nullopt);

    CallableStatus status() const { return m_status; }
    const std::string& message() const { return m_message; }
    const std::optional<Json>& details() const { return m_details; }
    const char* what() const noexcept override { return m_message.c_str(); }

    // {"error": {"status": ..., "message": ..., "details": ...}}; details only when given.
    Json toJson() const;

private:
    CallableStatus m_status;
    std::string m_message;
    std::optional<Json> m_details;
};

} // namespace pelorin::cloud
