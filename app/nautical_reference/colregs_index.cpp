/*
 * Filters the rules index by a search text and words its headings. Both the Greek and the English
 * texts are searched, whatever the display language, and a blank query matches everything.
 * colregsIndexView tests part names, rules and annexes through the same matcher. Rules are
 * numbered from 1, so each sits at position rule - 1 in the content.
 */
#include "app/nautical_reference/colregs_index.h"

#include "app/core/texts.h"

namespace pelorin {

bool colregsMatches(const QString& query, const QString& greek, const QString& english, std::optional<int> rule)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    if (greek.toLower().contains(q) || english.toLower().contains(q))
        return true;
    if (!rule)
        return false;
    // This is a substring test, so "4" finds rules 4, 14 and 24, and "rule 1" also finds rule 10.
    const QString number = QString::number(*rule);
    return (QStringLiteral("rule ") + number).contains(q) || (QStringLiteral("κανόνας ") + number).contains(q);
}

// The number is passed only with the title; testing it again with the text would add nothing.
bool colregsMatchesRule(const ColregsContent& content, const QString& query, int rule)
{
    const ColregsRuleSummary& summary = content.rules.at(size_t(rule - 1));
    return colregsMatches(query, summary.titleEl, summary.titleEn, rule)
        || colregsMatches(query, summary.textEl, summary.textEn);
}

ColregsIndexView colregsIndexView(const ColregsContent& content, const QString& query)
{
    const bool empty = query.trimmed().isEmpty();
    ColregsIndexView view;
    for (size_t index = 0; index < content.parts.size(); ++index) {
        const ColregsPart& part = content.parts[index];
        // If the part's own name matches, all its rules are listed; otherwise only the matching
        // ones are, and a part left with none is dropped.
        const bool named = colregsMatches(query, part.el, part.en);
        ColregsIndexPart shown{int(index), {}, !empty};
        for (int rule = part.first; rule <= part.last; ++rule) {
            if (empty || named || colregsMatchesRule(content, query, rule))
                shown.rules.push_back(rule);
        }
        if (named || !shown.rules.empty())
            view.parts.push_back(std::move(shown));
    }
    for (size_t index = 0; index < content.annexes.size(); ++index) {
        if (colregsMatches(query, content.annexes[index].el, content.annexes[index].en))
            view.annexes.push_back(int(index));
    }
    view.annexSection = empty || !view.annexes.empty();
    return view;
}

QString colregsPartSubtitle(const ColregsPart& part, const QString& language)
{
    return pickText(language, "Κανόνες", "Rules") + QStringLiteral(" %1–%2").arg(part.first).arg(part.last);
}

QString colregsRuleHeading(const ColregsContent& content, int rule, const QString& language)
{
    const ColregsRuleSummary& summary = content.rules.at(size_t(rule - 1));
    // The title is appended after arg has run, so a percent sign in it cannot be taken for a
    // placeholder.
    return pickText(language, "Κανόνας", "Rule") + QStringLiteral(" %1 — ").arg(rule)
        + pickText(language, summary.titleEl, summary.titleEn);
}

} // namespace pelorin
