#pragma once

#include "app/nautical_reference/colregs_rule_summaries.h"

#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// The index's search: the query trimmed and lower-cased, then a plain substring test (no
// accent folding). Empty matches everything; with a rule number, "rule N" and "κανόνας N"
// are searched as well.
bool colregsMatches(const QString& query, const QString& greek, const QString& english,
                    std::optional<int> rule = std::nullopt);
// Rule n's titles (with its number), else its summary texts.
bool colregsMatchesRule(const ColregsContent& content, const QString& query, int rule);

struct ColregsIndexPart {
    int part = 0; // position in the parts list
    std::vector<int> rules; // the rule numbers listed, ascending
    bool expanded = false;
};

// What the rules view lists for a query.
struct ColregsIndexView {
    std::vector<ColregsIndexPart> parts;
    std::vector<int> annexes; // positions in the annex list
    bool annexSection = false;
    bool nothingFound() const { return parts.empty() && annexes.empty(); }
};

ColregsIndexView colregsIndexView(const ColregsContent& content, const QString& query);

// "Rules 4–19" / "Κανόνες 4–19".
QString colregsPartSubtitle(const ColregsPart& part, const QString& language);
// "Rule 5 — Look-out" / "Κανόνας 5 — Επιτήρηση".
QString colregsRuleHeading(const ColregsContent& content, int rule, const QString& language);

} // namespace pelorin
