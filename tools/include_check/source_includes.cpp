/*
 * Turns the text of one source file into the list of its includes that point at files of the tree.
 * A regular expression finds the directives, and each name is then tried as a path under the root,
 * with the first existing file winning. Names that match nothing are dropped silently, while an
 * unreadable source throws.
 */
#include "tools/include_check/source_includes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace pelorin {

namespace {

// The path relative to root when it names an existing file inside the tree.
QString sourceIncludesExisting(const QString& root, const QString& relative)
{
    // Cleaning comes first so that app/x/../y/b.h becomes app/y/b.h, and a path that climbs out of
    // the root is left with a leading ../ for the test below.
    const auto path = QDir::cleanPath(relative);
    if (path.startsWith(QLatin1String("../")) || path.startsWith(QLatin1Char('/'))
        || !QFileInfo(root + QLatin1Char('/') + path).isFile()) {
        return {};
    }
    return path;
}

} // namespace

std::vector<SourceInclude> readSourceIncludes(const QString& root, const QString& file)
{
    QFile source(root + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("cannot read " + source.fileName().toStdString());
    }
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*("([^"]+)"|<([^>]+)>))re"),
                                                QRegularExpression::MultilineOption);
    const auto folder = QFileInfo(file).path();
    std::vector<SourceInclude> includes;
    auto matches = includeLine.globalMatch(QString::fromUtf8(source.readAll()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Group 2 is filled by the quoted form alone, group 3 by angle brackets; group 1 keeps the
        // delimiters for the report.
        const bool quoted = !match.captured(2).isEmpty();
        const auto name = quoted ? match.captured(2) : match.captured(3);
        auto resolved = quoted ? sourceIncludesExisting(root, folder + QLatin1Char('/') + name) : QString();
        if (resolved.isEmpty()) {
            resolved = sourceIncludesExisting(root, name);
        }
        if (!resolved.isEmpty()) {
            includes.push_back({match.captured(1), resolved});
        }
    }
    return includes;
}

} // namespace pelorin
