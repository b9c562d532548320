#include "app/core/person_name.h"

#include <QList>

namespace pelorin {

namespace {

bool personNameControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool personNameDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that take no room: zero-width spaces and joiners, direction marks, the byte-order
// mark and the other format characters.
bool personNameInvisible(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

} // namespace

bool isReadableName(const QString& name)
{
    bool shows = false;
    for (const char32_t c : name.toUcs4()) {
        if (personNameControl(c) || personNameDirectionControl(c))
            return false;
        if (!personNameInvisible(c))
            shows = true;
    }
    return shows;
}

qsizetype nameLength(const QString& name)
{
    return name.toUcs4().size();
}

bool isValidDisplayName(const QString& trimmedName)
{
    const qsizetype length = nameLength(trimmedName);
    return length >= kDisplayNameMinLength && length <= kDisplayNameMaxLength && isReadableName(trimmedName);
}

} // namespace pelorin
