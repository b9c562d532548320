#pragma once

#include <QString>
#include <array>
#include <vector>

namespace pelorin {

// The constant texts of the collision-regulation index and reference pages, read once from
// the asset colregs/colregs_content.json.

struct ColregsRuleSummary {
    QString titleEl;
    QString titleEn;
    QString textEl;
    QString textEn;
};

struct ColregsPart {
    QString el;
    QString en;
    int first = 0;
    int last = 0; // inclusive
};

struct ColregsAnnex {
    QString el;
    QString en;
};

enum class ColregsReferenceKind { lights, sounds, priority };

// A reference row: Greek title, English title, Greek text, English text, rule reference.
using ColregsReferenceRow = std::array<QString, 5>;

struct ColregsSailingCard {
    QString titleEl;
    QString titleEn;
    QString textEl;
    QString textEn;
    QString reference;
};

struct ColregsContent {
    std::vector<ColregsRuleSummary> rules; // rule n at n - 1
    std::vector<ColregsPart> parts;
    std::vector<ColregsAnnex> annexes;
    std::vector<ColregsReferenceRow> lights;
    std::vector<ColregsReferenceRow> sounds;
    std::vector<ColregsReferenceRow> priority;
    std::vector<ColregsSailingCard> sailingCards;

    const std::vector<ColregsReferenceRow>& rows(ColregsReferenceKind kind) const;
};

// Read from the asset bundle on first use (UI thread only); throws when the asset is missing, and
// FormatError when it is not of the expected shape (41 rules, parts covering them without gap,
// 10, 9 and 9 rows, six cards). A failed read is tried again on the next use.
const ColregsContent& colregsContent();
// Forgets what was read, so that the next use reads the asset again.
void resetColregsContentForTesting();
// The same checks over a text, for the loader and its tests.
ColregsContent readColregsContent(const QByteArray& json);

} // namespace pelorin
