#include "cloud/functions/vat_check_functions.h"

#include "cloud/callable_error.h"
#include "cloud/server_support.h"

#include <QUrl>
#include <httplib.h>

#include <algorithm>
#include <regex>

namespace pelorin::cloud {

namespace {

constexpr qint64 kVatCheckWindowMs = 60 * 1000;

// VAT prefixes, not ISO country codes: Greece is EL, so GR is refused, and XI stands for Northern
// Ireland.
constexpr const char* kVatCheckMemberStates[] = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "ES",
                                                 "FI", "FR", "HR", "HU", "IE", "IT", "LT", "LU", "LV", "MT",
                                                 "NL", "PL", "PT", "RO", "SE", "SI", "SK", "XI"};

// The register's own codes for being busy or down.
constexpr const char* kVatCheckUnavailableCodes[] = {"MS_UNAVAILABLE",
                                                     "SERVICE_UNAVAILABLE",
                                                     "TIMEOUT",
                                                     "MS_MAX_CONCURRENT_REQ",
                                                     "MS_MAX_CONCURRENT_REQ_TIME",
                                                     "GLOBAL_MAX_CONCURRENT_REQ",
                                                     "GLOBAL_MAX_CONCURRENT_REQ_TIME"};

// Missing and non-text members are refused alike; an empty text passes here and is left to the
// caller's own checks.
std::string vatCheckString(const Json& data, const char* key)
{
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string(key) + " must be a text.");
    return it->get<std::string>();
}

CallableError vatCheckUnavailable()
{
    return CallableError(CallableStatus::Unavailable, "The VAT register is temporarily unavailable.");
}

CallableError vatCheckUnreadable()
{
    return CallableError(CallableStatus::Internal, "The VAT register answered unexpectedly.");
}

// The register's error code of an answer that carries one, else empty.
std::string vatCheckErrorCode(const Json& answer)
{
    const auto succeeded = answer.find("actionSucceed");
    const auto wrappers = answer.find("errorWrappers");
    // An answer counts as free of errors when it has no errorWrappers and actionSucceed is absent,
    // not a boolean or true. {"valid": true} gives an empty code, while {"actionSucceed": false}
    // alone gives UNKNOWN.
    if ((succeeded == answer.end() || !succeeded->is_boolean() || succeeded->get<bool>()) && wrappers == answer.end())
        return {};
    // The first wrapper decides; further ones are not looked at.
    if (wrappers != answer.end() && wrappers->is_array() && !wrappers->empty() && wrappers->front().is_object()) {
        const auto code = wrappers->front().find("error");
        if (code != wrappers->front().end() && code->is_string())
            return code->get<std::string>();
    }
    return "UNKNOWN";
}

} // namespace

VatCheckFunctions::VatCheckFunctions(VendorCalls calls)
    : m_calls(std::move(calls)), m_limiter(kCallsPerMinute, kVatCheckWindowMs)
{
}

void VatCheckFunctions::registerIn(FunctionRegistry& functions)
{
    // The handler captures this, so the object must stay alive and in place for as long as the
    // registry can call it.
    functions.add("checkVatVies", [this](const CallContext& call) { return check(call); });
}

void VatCheckFunctions::answerInProcess(InProcessRegister local)
{
    // Set this before calls are served: askRegister reads the member without a lock.
    m_inProcess = std::move(local);
}

Json VatCheckFunctions::check(const CallContext& call)
{
    // The limiter is asked before the arguments are looked at, so malformed calls go through it
    // too.
    if (!m_limiter.admit(call.requireCaller().uid, server::nowMs()))
        throw CallableError(CallableStatus::ResourceExhausted, "Too many VAT checks; try again in a minute.");
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const std::string country = vatCheckString(call.data, "countryCode");
    if (std::none_of(std::begin(kVatCheckMemberStates), std::end(kVatCheckMemberStates),
                     [&country](const char* code) { return country == code; }))
        throw CallableError(CallableStatus::InvalidArgument, "countryCode must be an EU member state's VAT code.");
    std::string number;
    // Blanks go first so that the prefix test below sees the number as one piece: with country EL,
    // "EL 123 456 789" becomes "EL123456789" and then "123456789".
    for (const char c : vatCheckString(call.data, "vatNumber")) {
        if (c != ' ' && c != '\t')
            number += c;
    }
    // The prefix is optional and taken off once. A number that is nothing but the prefix ends up
    // empty and fails the pattern.
    if (number.rfind(country, 0) == 0)
        number.erase(0, country.size());
    // Static, so the pattern is compiled once. regex_match must cover the whole text, and small
    // letters are refused, not raised.
    static const std::regex numberPattern("[A-Z0-9]{1,14}");
    if (!std::regex_match(number, numberPattern))
        throw CallableError(CallableStatus::InvalidArgument, "vatNumber must be 1 to 14 capital letters and digits.");
    return askRegister(country, number);
}

std::pair<int, std::string> VatCheckFunctions::callRegister(const std::string& request) const
{
    const QString address = m_calls.route(m_calls.viesUrl);
    if (address.isEmpty())
        throw vatCheckUnavailable();
    // The whole call, the wait for a free slot included, keeps within the register's time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRegisterTimeoutSeconds);
    if (!m_registerSlots.try_acquire_until(deadline))
        throw vatCheckUnavailable();
    // Gives the slot back on every way out, the throws below included. It is declared after the
    // acquire succeeded, since releasing a slot that was never taken would raise the limit.
    struct SlotRelease {
        std::counting_semaphore<kRegisterCallsAtOnce>& semaphore;
        ~SlotRelease() { semaphore.release(); }
    } const heldSlot{m_registerSlots};
    // What the wait for a slot left over: a slot won after 15 of the 20 seconds leaves 5. The
    // floor of one millisecond keeps a slot won at the last moment from giving a zero or negative
    // time-out.
    const auto left = std::max<std::chrono::steady_clock::duration>(deadline - std::chrono::steady_clock::now(),
                                                                    std::chrono::milliseconds(1));
    const auto leftMicros = std::chrono::duration_cast<std::chrono::microseconds>(left);
    const QUrl target(address);
    // The client takes scheme, host and port alone; the path is handed to Post separately.
    httplib::Client client(target.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString().toStdString());
    client.set_connection_timeout(leftMicros);
    client.set_read_timeout(leftMicros);
    client.set_write_timeout(leftMicros);
    const httplib::Result result = client.Post(target.path(QUrl::FullyEncoded).toStdString(), request,
                                               "application/json");
    // No result means the exchange itself failed. An HTTP error status is still a result and goes
    // back to askRegister to be judged.
    if (!result)
        throw vatCheckUnavailable();
    return {result->status, result->body};
}

Json VatCheckFunctions::askRegister(const std::string& countryCode, const std::string& vatNumber) const
{
    const std::string request = Json{{"countryCode", countryCode}, {"vatNumber", vatNumber}}.dump();
    std::pair<int, std::string> result;
    if (m_inProcess) {
        const QUrl vendor(m_calls.viesUrl);
        const QString target = QLatin1Char('/') + vendor.host().toLower() + vendor.path(QUrl::FullyEncoded);
        result = m_inProcess(target.toStdString(), request);
    } else {
        result = callRegister(request);
    }

    // With exceptions turned off, broken JSON yields a discarded value, which is no object and so
    // meets the same refusal.
    const Json answer = Json::parse(result.second, nullptr, false);
    if (!answer.is_object())
        throw vatCheckUnreadable();
    // The code is weighed before the HTTP status, so a busy register that answers with an error
    // status is still reported as unavailable.
    const std::string code = vatCheckErrorCode(answer);
    if (code == "INVALID_INPUT")
        throw CallableError(CallableStatus::InvalidArgument, "The VAT register refused the number.");
    if (std::any_of(std::begin(kVatCheckUnavailableCodes), std::end(kVatCheckUnavailableCodes),
                    [&code](const char* busy) { return code == busy; }))
        throw vatCheckUnavailable();
    const auto valid = answer.find("valid");
    if (!code.empty() || result.first != 200 || valid == answer.end() || !valid->is_boolean())
        throw vatCheckUnreadable();

    Json checked = Json::object();
    // Copies the listed members and drops the rest. The emptiness test applies to texts, so
    // "valid": false is kept while a name of "---" is left out.
    for (const char* key : {"countryCode", "vatNumber", "requestDate", "valid", "name", "address"}) {
        const auto it = answer.find(key);
        if (it == answer.end() || it->is_null())
            continue;
        if (it->is_string() && (it->get<std::string>().empty() || it->get<std::string>() == "---"))
            continue;
        checked[key] = *it;
    }
    return checked;
}

} // namespace pelorin::cloud
