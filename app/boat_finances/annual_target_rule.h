#pragma once

#include <QString>
#include <optional>

namespace pelorin {

// The charter days a boat should reach in a year, as the user types them: a whole number from
// 1 to 366, blanks around it allowed; none for anything else.
std::optional<int> annualTargetDays(const QString& text);

} // namespace pelorin
