/*
 * Walks a source tree from its root down and gathers what its CMakeLists.txt files say by reading
 * their text, without evaluating any CMake. One index is passed by reference through the whole
 * recursion: each folder's list is stripped of comments and split into tokens, and the tokens
 * become paths relative to the root. A folder is read before its children, and a kind set later
 * for the same path replaces the earlier one.
 */
#include "tools/include_check/cmake_lists.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace pelorin {

namespace {

QString cmakeListsWithoutComments(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    QString text;
    for (const auto& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The newline goes back in so that the last word of one line and the first of the next
        // stay two tokens.
        text += line.section(QLatin1Char('#'), 0, 0) + QLatin1Char('\n');
    }
    return text;
}

// A list names a source relative to its own folder, or from the top through CMAKE_SOURCE_DIR.
QString cmakeListsSourcePath(const QString& folder, QString token)
{
    static const QString current = QStringLiteral("${CMAKE_CURRENT_SOURCE_DIR}/");
    static const QString top = QStringLiteral("${CMAKE_SOURCE_DIR}/");
    if (token.startsWith(top)) {
        return QDir::cleanPath(token.mid(top.size()));
    }
    if (token.startsWith(current)) {
        token = token.mid(current.size());
    }
    // In folder "app/boats", "../ui/card.cpp" becomes "app/ui/card.cpp"; cleanPath makes the
    // different spellings of a file one key.
    return QDir::cleanPath(folder.isEmpty() ? token : folder + QLatin1Char('/') + token);
}

void readCMakeListsFile(const QDir& dir, const QString& folder, CMakeListsIndex& index)
{
    const auto text = cmakeListsWithoutComments(dir.filePath(QStringLiteral("CMakeLists.txt")));
    static const QRegularExpression separators(QStringLiteral(R"re([\s()"]+)re"));
    // Parentheses and quotes separate like spaces, so a source counts as named whichever command
    // holds it.
    for (const auto& token : text.split(separators, Qt::SkipEmptyParts)) {
        if (token.endsWith(QLatin1String(".h")) || token.endsWith(QLatin1String(".cpp"))) {
            index.named.insert(cmakeListsSourcePath(folder, token));
        }
    }
    // pelorin_area(<name> LOGIC ... SCREENS ...) says which files are logic and which screens.
    static const QRegularExpression areaCall(QStringLiteral(R"(pelorin_area\(\s*\w+([^)]*)\))"));
    auto calls = areaCall.globalMatch(text);
    while (calls.hasNext()) {
        // Starts empty for each call, so tokens ahead of LOGIC or SCREENS get no kind.
        QString kind;
        for (const auto& token : calls.next().captured(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("LOGIC")) {
                kind = QStringLiteral("logic");
            } else if (token == QLatin1String("SCREENS")) {
                kind = QStringLiteral("screens");
            } else if (!kind.isEmpty()) {
                index.kinds[cmakeListsSourcePath(folder, token)] = kind;
            }
        }
    }
}

void readCMakeListsBelow(const QString& root, const QString& folder, CMakeListsIndex& index)
{
    const QDir dir(folder.isEmpty() ? root : root + QLatin1Char('/') + folder);
    // Returning here also leaves out every folder below the build folder.
    if (dir.exists(QStringLiteral("CMakeCache.txt"))) {
        return;
    }
    if (dir.exists(QStringLiteral("CMakeLists.txt"))) {
        readCMakeListsFile(dir, folder, index);
    }
    for (const auto& child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        readCMakeListsBelow(root, folder.isEmpty() ? child : folder + QLatin1Char('/') + child, index);
    }
}

} // namespace

CMakeListsIndex readCMakeLists(const QString& root)
{
    CMakeListsIndex index;
    readCMakeListsBelow(QDir(root).absolutePath(), {}, index);
    return index;
}

} // namespace pelorin
