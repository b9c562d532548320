#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace pelorin {

// Reading the maps the marine directory's cloud functions answer, shared by the public services
// and the advertisements.

// The member as text: "" when missing or null, a text as it is, any other value its text form.
QString marineMemberText(const JsonValue& item, const QString& key);
// True only when the member is the boolean true.
bool marineMemberIsTrue(const JsonValue& item, const QString& key);
// The answer's "items" as maps; anything that is no map is left out. FormatError when the
// answer holds no list.
std::vector<JsonValue> marineAnswerItems(const JsonValue& answer);
// The address to open: one that parses with one of the schemes (lower case), else nothing.
std::optional<QUrl> openableMarineAddress(const QString& text, const QStringList& schemes);
// Opens it when openableMarineAddress allows it; the outcome is never reported.
void openMarineAddress(const QString& text, const QStringList& schemes);

} // namespace pelorin
