#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// One include that the matrix does not allow.
struct IncludeViolation {
    QString file;     // relative to the source root
    QString include;  // as written between the quotes
    QString rule;     // the broken rule in words
};

// The include matrix of a source tree. Files of app/ take their area from their folder and their
// kind (logic or screens) from the area's pelorin_area() lists; the matrix file places folders in
// groups and says which group may include which.
class IncludeRules {
public:
    // Reads the matrix file and the area lists under root. Throws std::runtime_error on a
    // malformed matrix line.
    IncludeRules(const QString& root, const QString& matrixFile);

    // Every quoted include of app/, cloud/, platform/ and host/ that the matrix does not allow.
    std::vector<IncludeViolation> check() const;

private:
    struct Place {
        QString group;
        QString area;
        QString kind;  // "logic", "screens" or empty outside app/
    };
    struct Pattern {
        QString group;  // a group, "own", "other", "area" or "*"
        QString kind;   // "logic", "screens" or empty for both
    };
    struct Rule {
        Pattern from;
        std::vector<Pattern> to;
        QString words;
    };

    void readMatrix(const QString& matrixFile);
    void readAreaLists();
    std::optional<Place> placeOf(const QString& path) const;
    bool matches(const Pattern& pattern, const Place& place, const Place& from) const;
    // The broken rule in words, or nothing when the matrix allows the include.
    std::optional<QString> verdict(const Place& from, const Place& to) const;

    QString m_root;
    std::vector<std::pair<QString, QString>> m_placements;  // path prefix -> group
    std::vector<Rule> m_forbidden;
    std::vector<Rule> m_allowed;
    std::vector<Rule> m_explanations;
    std::vector<std::pair<QString, QString>> m_exceptions;  // file -> include
    std::vector<std::pair<QString, QString>> m_kinds;       // file -> kind, from the area lists
};

} // namespace pelorin
