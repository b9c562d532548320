#include "app/account/operation_request.h"

#include "app/account/cloud_app.h"
#include "app/core/cloud_endpoints.h"

namespace pelorin {

HttpRequest operationRequest(const QString& function, const QString& op, const JsonValue& arguments,
                             const QString& idToken, std::chrono::seconds timeout)
{
    JsonValue data = JsonValue::object();
    data.insert(QStringLiteral("op"), op);
    if (arguments.isObject()) {
        for (const auto& [key, value] : arguments.members()) {
            if (key != QLatin1String("op"))
                data.insert(key, value);
        }
    }
    JsonValue body = JsonValue::object();
    body.insert(QStringLiteral("data"), data);
    HttpRequest request;
    request.method = "POST";
    request.url = CloudEndpoints::url(CloudEndpoint::Functions, function, CloudApp::instance().options().projectId);
    request.headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + idToken);
    request.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.body = body.serialize();
    request.timeout = timeout;
    return request;
}

} // namespace pelorin
