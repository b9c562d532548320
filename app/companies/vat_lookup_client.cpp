/*
 * Asks the cloud function to check a VAT number and turns failures into a value the caller can
 * show. checkVatVies fetches the ID token, sends the call and fills at most one member of the
 * outcome: the result or the failure code. When the outcome has no result, vatLookupFailureText
 * picks its message from the code alone.
 */
#include "app/companies/vat_lookup_client.h"

#include "app/account/callable_function.h"
#include "app/account/operation_request.h"
#include "app/core/diagnostics.h"
#include "app/core/texts.h"

namespace pelorin {

QCoro::Task<VatLookupOutcome> VatLookupClient::checkVatVies(QString countryCode, QString vatNumber)
{
    VatLookupOutcome outcome;
    try {
        QCoro::Task<QString> tokenTask = signedInIdToken();
        const QString token = co_await std::move(tokenTask);
        JsonValue data = JsonValue::object();
        data.insert(QStringLiteral("countryCode"), countryCode);
        data.insert(QStringLiteral("vatNumber"), vatNumber);
        QCoro::Task<JsonValue> called = callCallable(
            callableRequest(QStringLiteral("checkVatVies"), data, token, kTimeout),
            {QStringLiteral("The VAT check did not answer in time."),
             QStringLiteral("The VAT check answered unreadably (HTTP %1)."), QStringLiteral("The VAT check failed.")});
        JsonValue result = co_await std::move(called);
        // An answer that is not an object leaves both members empty, so it ends in the general
        // failure text.
        if (result.isObject())
            outcome.result = std::move(result);
    } catch (const CloudFunctionError& error) {
        // Only this kind of error brings a code for the user to see; other exceptions go to the
        // debug line and leave the outcome empty.
        outcome.failureCode = error.code();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("VAT check failed: ") + QString::fromUtf8(error.what()));
    }
    co_return outcome;
}

QString vatLookupFailureText(const VatLookupOutcome& outcome, const QString& language)
{
    // Tested before the general branch, which would otherwise show this code in brackets, as
    // "internal" gives "Verification failed (internal)."
    if (outcome.failureCode == QLatin1String("unavailable"))
        return pickText(language, "Το VIES δεν είναι προσωρινά διαθέσιμο.", "VIES is temporarily unavailable.");
    if (!outcome.failureCode.isEmpty())
        return pickText(language, "Ο έλεγχος απέτυχε (", "Verification failed (") + outcome.failureCode
            + QStringLiteral(").");
    return pickText(language, "Δεν ήταν δυνατός ο έλεγχος.", "Verification could not be completed.");
}

} // namespace pelorin
