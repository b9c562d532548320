#pragma once

#include <QString>

namespace pelorin {

// text cut to at most length UTF-16 units, never between the two halves of a surrogate pair: a
// half left behind is no character, and the JSON writer refuses it.
inline QString leftWholeCharacters(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace pelorin
