#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace pelorin {

// One include (or one file) that the matrix does not allow.
struct IncludeViolation {
    QString file; // relative to the source root
    QString include; // the included file relative to the source root; empty when the file itself is at fault
    QString rule; // the broken rule in words
    QString written; // the include as written, with its quotes or angle brackets
};

// How tangled the folders of app/ are, counted over every include, excepted ones too.
struct IncludeFigures {
    int tiedPairs = 0; // pairs of folders that include each other
    int upwardEdges = 0; // (includer folder, included folder) pairs that go up the area order
    int upwardIncludes = 0; // include lines that go up the area order
    int upwardFiles = 0; // files that hold such a line
};

// The include matrix of a source tree. Files of app/ take their area from their folder and their
// kind (logic or screens) from the area's pelorin_area() lists; the matrix file places folders in
// groups, ranks the folders of app/ in one order and says which group may include which.
class IncludeRules {
public:
    // Reads the matrix file and the CMake lists under root. Throws std::runtime_error on a
    // malformed matrix line.
    IncludeRules(const QString& root, const QString& matrixFile);

    // Every include of app/, cloud/, platform/ and host/ that the matrix does not allow, every
    // source file that no CMake list names, every area the order leaves out, every stale exception.
    std::vector<IncludeViolation> check() const;

    IncludeFigures figures() const;

    // The order as the matrix writes it: "core < store < …".
    QString orderText() const;

private:
    struct Place {
        QString group;
        QString area; // the folder of app/ (or the group outside app/)
        QString folder; // relative to the root
        QString kind; // "logic", "screens" or empty outside app/
    };
    struct Pattern {
        QString group; // a group, "own", "other", "lower", "upper", "area" or "*"
        QString kind; // "logic", "screens" or empty for both
    };
    struct Rule {
        Pattern from;
        std::vector<Pattern> to;
        QString words;
    };
    struct Edge {
        QString file;
        Place from;
        QString written;
        QString include;
        std::optional<Place> to;
    };

    void readMatrix(const QString& matrixFile);
    QStringList sourceFiles() const;
    std::vector<Edge> edges(const QStringList& files) const;
    std::optional<Place> placeOf(const QString& path) const;
    std::optional<int> rankOf(const Place& place) const;
    bool matches(const Pattern& pattern, const Place& place, const Place& from) const;
    // The broken rule in words, or nothing when the matrix allows the include.
    std::optional<QString> verdict(const Place& from, const Place& to) const;

    QString m_root;
    std::vector<std::pair<QString, QString>> m_placements; // path prefix -> group
    QStringList m_order; // folders of app/, lowest first
    std::vector<Rule> m_forbidden;
    std::vector<Rule> m_allowed;
    std::vector<Rule> m_explanations;
    std::vector<std::pair<QString, QString>> m_exceptions; // file -> included file
    std::map<QString, QString> m_kinds; // file -> kind, from the area lists
    std::set<QString> m_listed; // files some CMake list names
};

} // namespace pelorin
