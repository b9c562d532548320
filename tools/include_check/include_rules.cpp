/*
 * Parses a line-based matrix into placements, an area order and rule lists, then judges the
 * includes of the checked folders by them. The constructor fills all the state, and the const
 * queries only read it afterwards. For a check, the source files are listed, each include becomes
 * an edge between two places, and the verdict on that edge is reported unless an exception covers
 * it. The figures are counted from the same edges but look at the area order alone, not at the
 * rules or exceptions.
 */
#include "tools/include_check/include_rules.h"

#include "tools/include_check/cmake_lists.h"
#include "tools/include_check/source_includes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <stdexcept>

namespace pelorin {

namespace {

// Used twice: to find the files to check, and to decide which included files are judged at all.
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

// A bad matrix line or an unreadable list throws out of here, so no half-filled object is left to
// query.
IncludeRules::IncludeRules(const QString& root, const QString& matrixFile) : m_root(QDir(root).absolutePath())
{
    readMatrix(matrixFile);
    auto lists = readCMakeLists(m_root);
    m_kinds = std::move(lists.kinds);
    m_listed = std::move(lists.named);
}

void IncludeRules::readMatrix(const QString& matrixFile)
{
    // Always throws, so the code after a call to it can rely on the text being well formed.
    const auto fail = [&](const char* what, const QString& text) {
        throw std::runtime_error(std::string(what) + " in " + matrixFile.toStdString() + ": " + text.toStdString());
    };
    // "area.logic" gives group "area" and kind "logic"; plain "area" leaves the kind empty, which
    // matches both kinds. A second dot or another kind is refused.
    const auto parsePattern = [&](const QString& text) {
        const auto parts = text.split(QLatin1Char('.'));
        if (parts.size() > 2
            || (parts.size() == 2 && parts[1] != QLatin1String("logic") && parts[1] != QLatin1String("screens"))) {
            fail("bad pattern", text);
        }
        return Pattern{parts[0], parts.size() == 2 ? parts[1] : QString()};
    };
    const auto lines = readIncludeRulesText(matrixFile).split(QLatin1Char('\n'));
    for (const auto& rawLine : lines) {
        const auto line = rawLine.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // Runs from the first colon to the end of the line, so the words may hold colons
        // themselves.
        const auto words = line.section(QLatin1Char(':'), 1).trimmed();
        const auto fields = line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto& verb = fields[0];
        // Each verb is tested together with its field count, so a known verb with the wrong number
        // of fields ends as a "bad line" too. So does a second order line, because m_order is no
        // longer empty by then.
        if (verb == QLatin1String("place") && fields.size() == 3) {
            m_placements.emplace_back(fields[1], fields[2]);
        } else if (verb == QLatin1String("order") && m_order.isEmpty() && fields.size() >= 2
                   && fields.size() % 2 == 0) {
            // Names sit at odd positions and "<" at even ones: "order core < store < boats" has
            // six fields, with names at 1, 3 and 5. The even count ensures that the line ends in a
            // name. A repeated name is refused because an area's rank is its one position in this
            // list.
            for (qsizetype i = 1; i < fields.size(); i += 2) {
                if ((i > 1 && fields[i - 1] != QLatin1String("<")) || fields[i] == QLatin1String("<")
                    || m_order.contains(fields[i])) {
                    fail("bad order", line);
                }
                m_order << fields[i];
            }
        } else if (verb == QLatin1String("except") && fields.size() == 3 && !words.isEmpty()) {
            m_exceptions.emplace_back(fields[1], fields[2]);
        } else if ((verb == QLatin1String("allow") || verb == QLatin1String("forbid")
                    || verb == QLatin1String("explain"))
                   && fields.size() >= 3) {
            // One line makes one rule: the first pattern is the includer, and every further one is
            // a target it covers.
            Rule rule{parsePattern(fields[1]), {}, words};
            for (qsizetype i = 2; i < fields.size(); ++i) {
                rule.to.push_back(parsePattern(fields[i]));
            }
            // The words of forbid and explain lines are what a violation shows, so they are
            // required; those of an allow line are not shown.
            if (verb != QLatin1String("allow") && words.isEmpty()) {
                fail("rule without words", line);
            }
            (verb == QLatin1String("allow")        ? m_allowed
                 : verb == QLatin1String("forbid") ? m_forbidden
                                                   : m_explanations)
                .push_back(rule);
        } else {
            fail("bad line", line);
        }
    }
}

QString IncludeRules::orderText() const
{
    return m_order.join(QStringLiteral(" < "));
}

std::optional<IncludeRules::Place> IncludeRules::placeOf(const QString& path) const
{
    const std::pair<QString, QString>* best = nullptr;
    const auto stemOf = [](const QString& prefix) {
        return prefix.endsWith(QLatin1String("/*")) ? prefix.chopped(1) : prefix;
    };
    for (const auto& placement : m_placements) {
        const auto& prefix = placement.first;
        const bool folderWide = prefix.endsWith(QLatin1String("/*"));
        const auto stem = stemOf(prefix);
        // The added slash keeps "app/ui" from claiming "app/ui_kit/card.h".
        const bool under = folderWide ? path.startsWith(stem)
                                      : (path == prefix || path.startsWith(prefix + QLatin1Char('/')));
        if (under && (!best || stem.size() > stemOf(best->first).size())) {
            best = &placement;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // Without a wildcard the area is simply the group's name and the folder is the placed prefix.
    Place place{best->second, best->second, best->first, {}};
    if (best->first.endsWith(QLatin1String("/*"))) {
        place.area = path.mid(best->first.size() - 1).section(QLatin1Char('/'), 0, 0);
        place.folder = stemOf(best->first) + place.area;
    }
    // A file in no pelorin_area() list keeps an empty kind, so a pattern that asks for a kind does
    // not match it.
    if (const auto kind = m_kinds.find(path); kind != m_kinds.end()) {
        place.kind = kind->second;
    }
    return place;
}

// Lower positions are lower areas; an area missing from the order has no rank, which callers must
// handle.
std::optional<int> IncludeRules::rankOf(const Place& place) const
{
    const auto rank = m_order.indexOf(place.area);
    return rank < 0 ? std::nullopt : std::optional<int>(int(rank));
}

// Tests `place` against the pattern, with `from` as the includer that relative groups are measured
// against. When the includer itself is tested, both are the same place: "own" then holds, while
// "other", "lower" and "upper" cannot.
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
    if (pattern.group == QLatin1String("lower") || pattern.group == QLatin1String("upper")) {
        const auto placeRank = rankOf(place);
        const auto fromRank = rankOf(from);
        // Both ends need a rank, so an unranked area is neither lower nor upper. An area is
        // neither to itself, as the comparisons are strict.
        return placeRank && fromRank
            && (pattern.group == QLatin1String("lower") ? *placeRank < *fromRank : *placeRank > *fromRank);
    }
    return pattern.group == place.group;
}

// Order matters: a forbid line beats any allow line, and explain lines are consulted only once
// nothing allows the include, to give a better reason than the general text at the end.
std::optional<QString> IncludeRules::verdict(const Place& from, const Place& to) const
{
    // Rules are tried in the order of the matrix file and the first match wins, so a narrower text
    // has to stand before a broader one.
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
    const auto words = [&](const Rule& rule) {
        // Works on a copy, since replace() changes the string in place and the rule is used again
        // for other edges.
        return QString(rule.words)
            .replace(QLatin1String("{from}"), from.area)
            .replace(QLatin1String("{to}"), to.area)
            .replace(QLatin1String("{order}"), orderText());
    };
    if (const auto* forbidden = firstMatch(m_forbidden)) {
        return words(*forbidden);
    }
    if (firstMatch(m_allowed)) {
        return std::nullopt;
    }
    if (const auto* explanation = firstMatch(m_explanations)) {
        return words(*explanation);
    }
    return QStringLiteral("%1 may not include %2 (no line of the matrix allows it)").arg(from.group, to.group);
}

QStringList IncludeRules::sourceFiles() const
{
    const QDir root(m_root);
    QStringList files;
    for (const auto& folder : includeRulesCheckedFolders) {
        QDirIterator sources(m_root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                             QDir::Files, QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            files << root.relativeFilePath(sources.next());
        }
    }
    // The directory iterator promises no order; sorting keeps reports the same from run to run.
    files.sort();
    return files;
}

std::vector<IncludeRules::Edge> IncludeRules::edges(const QStringList& files) const
{
    std::vector<Edge> found;
    for (const auto& file : files) {
        const auto from = placeOf(file);
        if (!from) {
            // A file without a place has nothing to be judged by; check() reports it on its own.
            continue;
        }
        for (const auto& include : readSourceIncludes(m_root, file)) {
            // Only the checked folders are the matrix's business (tests/, tools/ and generated headers are not).
            if (includeRulesCheckedFolders.contains(include.resolved.section(QLatin1Char('/'), 0, 0))) {
                // The target's place may be empty. The edge is kept all the same, so that check()
                // can report the unplaced folder.
                found.push_back({file, *from, include.written, include.resolved, placeOf(include.resolved)});
            }
        }
    }
    return found;
}

// Collects everything instead of stopping at the first problem; an empty result means the tree
// keeps the matrix.
std::vector<IncludeViolation> IncludeRules::check() const
{
    const auto files = sourceFiles();
    std::vector<IncludeViolation> violations;
    std::map<QString, QString> unranked; // area -> its folder
    for (const auto& file : files) {
        const auto place = placeOf(file);
        if (!place) {
            violations.push_back({file, {}, QStringLiteral("the matrix places no folder that holds this file"), {}});
        } else if (place->group == QLatin1String("area") && !rankOf(*place)) {
            // emplace keeps the first entry for an area, so an unranked folder is reported once
            // however many files it holds.
            unranked.emplace(place->area, place->folder);
        }
        // A plain text comparison, which works because both sides are paths relative to the source
        // root.
        if (!m_listed.contains(file)) {
            violations.push_back(
                {file,
                 {},
                 QStringLiteral("no CMake list names this file: every source is listed in its folder's "
                                "CMakeLists.txt, so that it is built and its includes are checked as its kind"),
                 {}});
        }
    }
    for (const auto& [area, folder] : unranked) {
        violations.push_back(
            {folder,
             {},
             QStringLiteral("the area order ranks no %1: every area has its place in the order line (%2)")
                 .arg(area, orderText()),
             {}});
    }
    std::set<std::pair<QString, QString>> exceptionsUsed;
    for (const auto& edge : edges(files)) {
        const auto rule = edge.to ? verdict(edge.from, *edge.to)
                                  : QStringLiteral("the matrix places no folder that holds the included file");
        if (!rule) {
            continue;
        }
        // The key holds no line or spelling, so one except line covers every include of that file
        // by the same includer.
        const std::pair<QString, QString> key{edge.file, edge.include};
        if (std::find(m_exceptions.begin(), m_exceptions.end(), key) != m_exceptions.end()) {
            // Reached only for a broken rule, so an exception for an include that is allowed stays
            // unused and is reported below.
            exceptionsUsed.insert(key);
        } else {
            violations.push_back({edge.file, edge.include, *rule, edge.written});
        }
    }
    // An exception whose include is gone would let the violation come back unseen.
    for (const auto& exception : m_exceptions) {
        if (!exceptionsUsed.contains(exception)) {
            violations.push_back(
                {exception.first,
                 exception.second,
                 QStringLiteral("the matrix excepts this include, but the file no longer includes it or the "
                                "matrix now allows it: remove the except line, so that the list only shrinks"),
                 {}});
        }
    }
    return violations;
}

IncludeFigures IncludeRules::figures() const
{
    std::set<std::pair<QString, QString>> folderEdges;
    std::set<std::pair<QString, QString>> upward;
    std::set<QString> upwardFiles;
    IncludeFigures figures;
    for (const auto& edge : edges(sourceFiles())) {
        // Counts only includes between two different areas inside app/.
        if (!edge.to || !edge.file.startsWith(QLatin1String("app/")) || !edge.include.startsWith(QLatin1String("app/"))
            || edge.from.area == edge.to->area) {
            continue;
        }
        folderEdges.emplace(edge.from.area, edge.to->area);
        const auto fromRank = rankOf(edge.from);
        const auto toRank = rankOf(*edge.to);
        // With the order "core < store", an include from core to store goes up (rank 0 to 1).
        // Three such lines spread over two files of core count as one edge, three includes and two
        // files.
        if (fromRank && toRank && *toRank > *fromRank) {
            upward.emplace(edge.from.area, edge.to->area);
            upwardFiles.insert(edge.file);
            ++figures.upwardIncludes;
        }
    }
    for (const auto& [from, to] : folderEdges) {
        // Both directions are in the set when two folders are tied; requiring from < to counts the
        // pair once.
        if (from < to && folderEdges.contains({to, from})) {
            ++figures.tiedPairs;
        }
    }
    figures.upwardEdges = int(upward.size());
    figures.upwardFiles = int(upwardFiles.size());
    return figures;
}

} // namespace pelorin
