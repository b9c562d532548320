#include "tools/include_check/include_rules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <stdexcept>

namespace pelorin {

namespace {

const QStringList includeRulesCheckedFolders = {QStringLiteral("app"), QStringLiteral("cloud"),
    QStringLiteral("platform"), QStringLiteral("host")};

QString readIncludeRulesText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

IncludeRules::IncludeRules(const QString& root, const QString& matrixFile) : m_root(QDir(root).absolutePath())
{
    readMatrix(matrixFile);
    readAreaLists();
}

void IncludeRules::readMatrix(const QString& matrixFile)
{
    const auto parsePattern = [&](const QString& text) {
        const auto parts = text.split(QLatin1Char('.'));
        if (parts.size() > 2 || (parts.size() == 2 && parts[1] != QLatin1String("logic")
                                    && parts[1] != QLatin1String("screens"))) {
            throw std::runtime_error("bad pattern in " + matrixFile.toStdString() + ": " + text.toStdString());
        }
        return Pattern{parts[0], parts.size() == 2 ? parts[1] : QString()};
    };
    const auto lines = readIncludeRulesText(matrixFile).split(QLatin1Char('\n'));
    for (const auto& rawLine : lines) {
        const auto line = rawLine.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const auto words = line.section(QLatin1Char(':'), 1).trimmed();
        const auto fields = line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto& verb = fields[0];
        if (verb == QLatin1String("place") && fields.size() == 3) {
            m_placements.emplace_back(fields[1], fields[2]);
        } else if (verb == QLatin1String("except") && fields.size() == 3) {
            m_exceptions.emplace_back(fields[1], fields[2]);
        } else if ((verb == QLatin1String("allow") || verb == QLatin1String("forbid")
                       || verb == QLatin1String("explain")) && fields.size() >= 3) {
            Rule rule{parsePattern(fields[1]), {}, words};
            for (qsizetype i = 2; i < fields.size(); ++i) {
                rule.to.push_back(parsePattern(fields[i]));
            }
            if (verb != QLatin1String("allow") && words.isEmpty()) {
                throw std::runtime_error("rule without words in " + matrixFile.toStdString() + ": "
                    + line.toStdString());
            }
            (verb == QLatin1String("allow") ? m_allowed
                : verb == QLatin1String("forbid") ? m_forbidden : m_explanations).push_back(rule);
        } else {
            throw std::runtime_error("bad line in " + matrixFile.toStdString() + ": " + line.toStdString());
        }
    }
}

// Each pelorin_area(<name> LOGIC ... SCREENS ...) call says which files are logic and which
// are screens.
void IncludeRules::readAreaLists()
{
    static const QRegularExpression areaCall(QStringLiteral(R"(pelorin_area\(\s*\w+([^)]*)\))"));
    QDirIterator lists(m_root + QStringLiteral("/app"), {QStringLiteral("CMakeLists.txt")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (lists.hasNext()) {
        const auto listPath = lists.next();
        const auto folder = QDir(m_root).relativeFilePath(QFileInfo(listPath).path());
        QString withoutComments;
        for (const auto& line : readIncludeRulesText(listPath).split(QLatin1Char('\n'))) {
            withoutComments += line.section(QLatin1Char('#'), 0, 0) + QLatin1Char('\n');
        }
        auto calls = areaCall.globalMatch(withoutComments);
        while (calls.hasNext()) {
            QString kind;
            const auto tokens = calls.next().captured(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const auto& token : tokens) {
                if (token == QLatin1String("LOGIC")) {
                    kind = QStringLiteral("logic");
                } else if (token == QLatin1String("SCREENS")) {
                    kind = QStringLiteral("screens");
                } else if (!kind.isEmpty()) {
                    m_kinds.emplace_back(folder + QLatin1Char('/') + token, kind);
                }
            }
        }
    }
}

std::optional<IncludeRules::Place> IncludeRules::placeOf(const QString& path) const
{
    const std::pair<QString, QString>* best = nullptr;
    for (const auto& placement : m_placements) {
        const auto& prefix = placement.first;
        const bool folderWide = prefix.endsWith(QLatin1String("/*"));
        const auto stem = folderWide ? prefix.chopped(1) : prefix;
        const bool under = folderWide ? path.startsWith(stem)
                                      : (path == prefix || path.startsWith(prefix + QLatin1Char('/')));
        if (under && (!best || stem.size() > best->first.size() - (best->first.endsWith(QLatin1String("/*")) ? 1 : 0))) {
            best = &placement;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    Place place{best->second, best->second, {}};
    if (best->first.endsWith(QLatin1String("/*"))) {
        place.area = path.mid(best->first.size() - 1).section(QLatin1Char('/'), 0, 0);
    }
    for (const auto& [file, kind] : m_kinds) {
        if (file == path) {
            place.kind = kind;
        }
    }
    return place;
}

bool IncludeRules::matches(const Pattern& pattern, const Place& place, const Place& from) const
{
    if (!pattern.kind.isEmpty() && pattern.kind != place.kind) {
        return false;
    }
    if (pattern.group == QLatin1String("*")) {
        return true;
    }
    if (pattern.group == QLatin1String("own")) {
        return place.group == from.group && place.area == from.area;
    }
    if (pattern.group == QLatin1String("other")) {
        return place.group == QLatin1String("area") && from.group == QLatin1String("area") && place.area != from.area;
    }
    return pattern.group == place.group;
}

std::optional<QString> IncludeRules::verdict(const Place& from, const Place& to) const
{
    const auto firstMatch = [&](const std::vector<Rule>& rules) -> const Rule* {
        for (const auto& rule : rules) {
            if (!matches(rule.from, from, from)) {
                continue;
            }
            for (const auto& target : rule.to) {
                if (matches(target, to, from)) {
                    return &rule;
                }
            }
        }
        return nullptr;
    };
    if (const auto* forbidden = firstMatch(m_forbidden)) {
        return forbidden->words;
    }
    if (firstMatch(m_allowed)) {
        return std::nullopt;
    }
    if (const auto* explanation = firstMatch(m_explanations)) {
        return explanation->words;
    }
    return QStringLiteral("%1 may not include %2 (no line of the matrix allows it)").arg(from.group, to.group);
}

std::vector<IncludeViolation> IncludeRules::check() const
{
    std::set<std::pair<QString, QString>> exceptionsUsed;
    static const QRegularExpression quotedInclude(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
        QRegularExpression::MultilineOption);
    std::vector<IncludeViolation> violations;
    const QDir root(m_root);
    for (const auto& folder : includeRulesCheckedFolders) {
        QDirIterator sources(m_root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
            QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (sources.hasNext()) {
            files << root.relativeFilePath(sources.next());
        }
        files.sort();
        for (const auto& file : files) {
            const auto from = placeOf(file);
            if (!from) {
                violations.push_back({file, {}, QStringLiteral("the matrix places no folder that holds this file")});
                continue;
            }
            auto includes = quotedInclude.globalMatch(readIncludeRulesText(m_root + QLatin1Char('/') + file));
            while (includes.hasNext()) {
                const auto include = includes.next().captured(1);
                // Generated headers and files beside the includer are not the matrix's business.
                if (!includeRulesCheckedFolders.contains(include.section(QLatin1Char('/'), 0, 0))
                    || !QFileInfo::exists(m_root + QLatin1Char('/') + include)) {
                    continue;
                }
                const auto to = placeOf(include);
                const auto rule = to ? verdict(*from, *to)
                                     : QStringLiteral("the matrix places no folder that holds the included file");
                if (!rule) {
                    continue;
                }
                const std::pair<QString, QString> key{file, include};
                if (std::find(m_exceptions.begin(), m_exceptions.end(), key) != m_exceptions.end()) {
                    exceptionsUsed.insert(key);
                } else {
                    violations.push_back({file, include, *rule});
                }
            }
        }
    }
    // An exception whose include is gone would let the violation come back unseen.
    for (const auto& exception : m_exceptions) {
        if (!exceptionsUsed.contains(exception)) {
            violations.push_back({exception.first, exception.second,
                QStringLiteral("this exception of the matrix no longer excuses a broken include: remove it")});
        }
    }
    return violations;
}

} // namespace pelorin
