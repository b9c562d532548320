#pragma once

#include <QString>

namespace pelorin::test {

// True when text carries a Latin letter: a Greek screen's sentence has none (names and product
// names aside, which the checks here avoid).
inline bool hasLatinLetters(const QString& text)
{
    for (const QChar c : text) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    }
    return false;
}

} // namespace pelorin::test
