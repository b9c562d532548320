/*
 * Makes a foreign name usable as a file name in a fixed order of steps. The last path part is cut
 * out before separators turn into "_", since afterwards they could no longer be found. The empty
 * and device checks see the replaced text, and the length is measured last, so an added "_" counts
 * towards the cap.
 */
#include "app/core/safe_file_name.h"

#include "app/core/whole_characters.h"

#include <QRegularExpression>

namespace pelorin {

namespace {

// Longer endings are kept as part of the name when the cap cuts it.
constexpr int kSafeFileNameExtensionLength = 10;

QString safeFileNameLastPart(const QString& name)
{
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole name.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(slash + 1);
}

bool safeFileNameIsDevice(const QString& name)
{
    // A device name counts with an ending too: "con.txt" matches, "console.txt" does not.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

} // namespace

QString fileNameCharacters(const QString& text)
{
    static const QString refused = QStringLiteral("/\\:*?<>|\"");
    QString safe;
    safe.reserve(text.size() + 1);
    for (const QChar c : text)
        safe.append(refused.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_') : c);
    return safe;
}

QString safeFileName(const QString& name)
{
    QString safe = fileNameCharacters(safeFileNameLastPart(name));
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    if (safe.isEmpty())
        return QStringLiteral("_");
    if (safeFileNameIsDevice(safe))
        safe.prepend(QLatin1Char('_'));
    if (safe.size() <= kSafeFileNameLength)
        return safe;
    const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
    const qsizetype extensionLength = dot < 0 ? 0 : safe.size() - dot;
    if (extensionLength == 0 || extensionLength > kSafeFileNameExtensionLength)
        return leftWholeCharacters(safe, kSafeFileNameLength);
    // A 130-unit name ending in ".pdf" has its dot at 126: the stem is cut to 116 and the 4-unit
    // ending added, 120 in all.
    return leftWholeCharacters(safe.left(dot), kSafeFileNameLength - extensionLength) + safe.mid(dot);
}

} // namespace pelorin
