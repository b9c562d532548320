/*
 * Turns a service's failed HTTP answer into an exception with a status, a short reason and a
 * message in English and in Greek. The body is read first, and whatever it lacks stays empty, so
 * the status alone is enough to build the error.
 */
#include "app/account/cloud_service_error.h"

#include "app/core/json_value.h"
#include "app/core/service_failure_text.h"

namespace pelorin {

namespace {

// A missing key, a value that is not a string and a parent that is not an object all give an empty
// string, so callers can test for emptiness alone.
QString textMember(const JsonValue& object, const QString& key)
{
    const JsonValue* value = object.isObject() ? object.find(key) : nullptr;
    return value && value->isString() ? value->toString() : QString();
}

// For service "X", status 404 and detail "Not found" this gives "X error (HTTP 404): Not found";
// without a detail, "X error (HTTP 404)."
QString describeServiceError(const QString& service, int status, const QString& detail)
{
    QString text = QStringLiteral("%1 error (HTTP %2)").arg(service).arg(status);
    return detail.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(": ") + detail;
}

// The service's own detail is English developer text: a Greek screen gets what the status means.
QString describeServiceErrorInGreek(const QString& service, int status)
{
    return QStringLiteral("%1 (HTTP %2): %3").arg(service).arg(status).arg(greekServiceFailure(status));
}

} // namespace

CloudServiceError::CloudServiceError(const QString& service, int status, QString reason, const QString& detail)
    : AppError(describeServiceError(service, status, detail), describeServiceErrorInGreek(service, status)),
      m_status(status), m_reason(std::move(reason))
{
}

CloudServiceError CloudServiceError::fromResponse(const QString& service, const HttpResponse& response)
{
    QString reason;
    QString detail;
    try {
        const JsonValue body = JsonValue::parse(response.body);
        const JsonValue* error = body.isObject() ? body.find(QStringLiteral("error")) : nullptr;
        if (error && error->isObject()) {
            detail = textMember(*error, QStringLiteral("message"));
            reason = textMember(*error, QStringLiteral("status"));
            const JsonValue* errors = error->find(QStringLiteral("errors"));
            // The list is only a fallback: a non-empty "status" wins, and only the first entry is
            // read.
            if (reason.isEmpty() && errors && errors->isArray() && errors->size() > 0)
                reason = textMember(errors->at(0), QStringLiteral("reason"));
        } else if (error && error->isString()) {
            // In this form the description sits beside "error", so it is read from the body.
            // Without one the reason doubles as the detail.
            reason = error->toString();
            detail = textMember(body, QStringLiteral("error_description"));
            if (detail.isEmpty())
                detail = reason;
        }
    } catch (const FormatError&) {
        // A body that is not JSON (a proxy's page, say) adds nothing the status does not say.
    }
    return CloudServiceError(service, response.status, reason, detail);
}

} // namespace pelorin
