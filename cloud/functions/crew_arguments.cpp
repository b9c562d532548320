/*
 * Reads named arguments out of a call's JSON data and refuses unusable ones with an
 * INVALID_ARGUMENT error that names the argument. Required and optional texts share one check for
 * type, trimming and length, and differ in how they treat a missing or blank value.
 */
#include "cloud/functions/crew_arguments.h"

#include "app/core/person_name.h"
#include "cloud/callable_error.h"

namespace pelorin::cloud {

namespace {

QString checkedCrewText(const Json& value, const char* name)
{
    if (!value.is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " must be a text.");
    // Trimming comes before the length check, so surrounding spaces do not count towards the
    // limit.
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    if (nameLength(text) > kMaxCrewTextLength)
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " is too long.");
    return text;
}

} // namespace

QString crewTextArgument(const Json& data, const char* name)
{
    const auto it = data.find(name);
    if (it == data.end())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " must be a text.");
    const QString text = checkedCrewText(*it, name);
    // Tested after trimming, so a text of spaces only is refused as missing content.
    if (text.isEmpty())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " is required.");
    return text;
}

QString optionalCrewText(const Json& data, const char* name)
{
    const auto it = data.find(name);
    if (it == data.end() || it->is_null())
        return {};
    return checkedCrewText(*it, name);
}

QString optionalCrewName(const Json& data, const char* name)
{
    const QString text = optionalCrewText(data, name);
    // One message for every refusal of a name, as the display name has.
    if (!text.isEmpty() && !isReadableName(text))
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " is too long.");
    return text;
}

qint64 crewRevisionArgument(const Json& data)
{
    const auto revision = data.find("revision");
    // The type is tested before the value is read. A number written as 2.0 is not an integer in
    // JSON terms here and is refused, as is -1.
    if (revision == data.end() || !revision->is_number_integer() || revision->get<qint64>() < 0)
        throw CallableError(CallableStatus::InvalidArgument, "revision must be a whole number.");
    return revision->get<qint64>();
}

} // namespace pelorin::cloud
