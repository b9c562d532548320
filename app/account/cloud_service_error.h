#pragma once

#include "app/core/errors.h"
#include "app/core/http_client.h"

namespace pelorin {

// An error answer of a vendor service, with its HTTP status and the service's own reason
// (e.g. "NOT_FOUND", "notFound", "invalid_grant") so callers can tell cases apart.
class CloudServiceError : public AppError {
public:
    CloudServiceError(const QString& service, int status, QString reason, const QString& detail);

    int status() const { return m_status; }
    const QString& reason() const { return m_reason; }

    // Reads the service's error body: {"error": {"code", "message", "status", "errors":
    // [{"reason"}]}} or the OAuth form {"error": "...", "error_description": "..."}.
    static CloudServiceError fromResponse(const QString& service, const HttpResponse& response);

private:
    int m_status;
    QString m_reason;
};

} // namespace pelorin
