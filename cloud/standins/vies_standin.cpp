/*
 * Answers a VAT number check from a table compiled into the program, with no store and no state
 * kept between requests. A request goes through path, method, input check and table lookup in that
 * order. Malformed input gets an error body with status 400, whereas a well-formed number that the
 * table lacks is a normal 200 answer with valid set to false.
 */
#include "cloud/standins/vies_standin.h"

#include "cloud/cloud_json.h"
#include "cloud/request_json.h"
#include "cloud/standins/vendor_http.h"

#include <algorithm>
#include <regex>

namespace pelorin::cloud {

namespace {

struct ViesRegistration {
    const char* countryCode;
    const char* vatNumber;
    const char* name;
    const char* address;
};

// "---" is how the register marks a detail it does not disclose.
constexpr ViesRegistration kViesRegister[] = {
    {"EL", "123456783", "ΑΙΓΑΙΟ ΘΑΛΑΣΣΙΕΣ ΜΕΤΑΦΟΡΕΣ ΙΚΕ", "ΑΚΤΗ ΜΙΑΟΥΛΗ 10\n18538 - ΠΕΙΡΑΙΑΣ"},
    {"EL", "094014201", "ΚΥΚΛΑΔΙΚΑ ΣΚΑΦΗ ΝΕΠΑ", "---"},
    {"EL", "997000000", "---", "ΕΡΜΟΥ 5\n10563 - ΑΘΗΝΑ"},
    {"DE", "811569869", "Nordsee Yachtcharter GmbH", "Hafenstrasse 12\n24103 Kiel"},
    {"CY", "10259033P", "Limassol Marina Services Ltd", "Ιταλίας 1\n3036 Λεμεσός"},
};

// The codes are those of the VAT register, which differ from the ISO country codes in places:
// Greece is EL, not GR, and XI stands for Northern Ireland. The comparison is exact, so "el" is
// refused.
constexpr const char* kViesMemberStates[] = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "ES",
                                             "FI", "FR", "HR", "HU", "IE", "IT", "LT", "LU", "LV", "MT",
                                             "NL", "PL", "PT", "RO", "SE", "SI", "SK", "XI"};

void viesError(httplib::Response& response, int status, const char* code)
{
    vendor::answerJson(response, status,
                       Json{{"actionSucceed", false}, {"errorWrappers", Json::array({Json{{"error", code}}})}});
}

// A missing member and one that is not a string both come back empty, which the input check then
// refuses. A vatNumber sent as the JSON number 811569869 is thus answered INVALID_INPUT.
std::string viesString(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

bool ViesStandin::serve(const HostRequest& request, httplib::Response& response) const
{
    if (request.path != checkPath)
        return false;
    if (request.http.method != "POST") {
        response.status = 405;
        return true;
    }
    const Json body = parseRequestJson(request.http.body);
    const std::string country = body.is_object() ? viesString(body, "countryCode") : std::string();
    const std::string number = body.is_object() ? viesString(body, "vatNumber") : std::string();
    // The whole text must match, so spaces, dots or a fifteenth character are refused. It is
    // static so that the pattern is compiled once, not on each request.
    static const std::regex numberPattern("[A-Za-z0-9]{1,14}");
    const bool member = std::any_of(std::begin(kViesMemberStates), std::end(kViesMemberStates),
                                    [&country](const char* code) { return country == code; });
    if (!member || !std::regex_match(number, numberPattern)) {
        viesError(response, 400, "INVALID_INPUT");
        return true;
    }
    // Country and number must both match exactly, letter case included: "10259033p" for CY passes
    // the input check but is answered not valid. A number that repeats its country code, such as
    // "DE811569869" for DE, ends the same way.
    const ViesRegistration* found = nullptr;
    for (const ViesRegistration& registration : kViesRegister) {
        if (country == registration.countryCode && number == registration.vatNumber)
            found = &registration;
    }
    vendor::answerJson(response, 200,
                       Json{{"countryCode", country},
                            {"vatNumber", number},
                            {"requestDate", vendor::rfc3339Millis(vendor::nowMs())},
                            {"valid", found != nullptr},
                            {"requestIdentifier", ""},
                            {"name", found ? found->name : "---"},
                            {"address", found ? found->address : "---"},
                            {"traderName", "---"},
                            {"traderStreet", "---"},
                            {"traderPostalCode", "---"},
                            {"traderCity", "---"},
                            {"traderCompanyType", "---"}});
    return true;
}

} // namespace pelorin::cloud
