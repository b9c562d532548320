#include "app/marine_services/marine_public_services_service.h"

#include "app/account/callable_function.h"
#include "app/account/operation_request.h"
#include "app/marine_services/marine_directory_values.h"

namespace pelorin {

namespace {

QCoro::Task<JsonValue> callMarinePublicServices(QString op, JsonValue arguments)
{
    const QString token = co_await signedInIdToken();
    HttpRequest request = operationRequest(QStringLiteral("marinePublicServices"), op, arguments, token,
                                           MarinePublicServicesService::kTimeout);
    QCoro::Task<JsonValue> calling = callCallable(std::move(request),
                                                  {QStringLiteral("The public services did not answer in time."),
                                                   QStringLiteral("The public services answered unreadably (HTTP %1)."),
                                                   QStringLiteral("The public services refused the request.")});
    co_return co_await std::move(calling);
}

} // namespace

QCoro::Task<std::vector<JsonValue>> MarinePublicServicesService::list() const
{
    QCoro::Task<JsonValue> calling = callMarinePublicServices(QStringLiteral("list"), JsonValue::object());
    const JsonValue answer = co_await std::move(calling);
    co_return marineAnswerItems(answer);
}

QCoro::Task<> MarinePublicServicesService::save(JsonValue item) const
{
    QCoro::Task<JsonValue> calling = callMarinePublicServices(
        QStringLiteral("save"), JsonValue(JsonValue::Members{{QStringLiteral("item"), std::move(item)}}));
    co_await std::move(calling);
}

QCoro::Task<> MarinePublicServicesService::remove(QString id) const
{
    QCoro::Task<JsonValue> calling = callMarinePublicServices(
        QStringLiteral("delete"), JsonValue(JsonValue::Members{{QStringLiteral("id"), id}}));
    co_await std::move(calling);
}

} // namespace pelorin
