#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <optional>

namespace pelorin {

// The assistance-network profile as the account screen shows it.
struct CrewProfileFields {
    // The trimmed display name; none when absent or blank, so the account's own name shows.
    std::optional<QString> displayName;
    QString phone;
    bool showPhoneOnPosts = false;

    // A phone that is not text becomes its text form, a missing one empty; the flag counts only
    // when it is exactly true.
    static CrewProfileFields fromProfile(const JsonValue& profile);
};

// An international number: "+", a first digit 1-9, then 6 to 14 digits.
bool isInternationalPhone(const QString& trimmedPhone);

// The contact editor's error line for a refusal of the profile function, before " (code)".
QString contactErrorLine(const QString& language, const QString& code, const QString& message);

} // namespace pelorin
