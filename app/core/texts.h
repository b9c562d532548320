#pragma once

#include <QString>

namespace pelorin {

// Every screen text is a Greek/English pair at its place of use: `el` shows Greek, any other
// language code English.
inline QString pickText(const QString& languageCode, const char* greek, const char* english)
{
    return QString::fromUtf8(languageCode == QLatin1String("el") ? greek : english);
}

inline QString pickText(const QString& languageCode, const QString& greek, const QString& english)
{
    return languageCode == QLatin1String("el") ? greek : english;
}

} // namespace pelorin
