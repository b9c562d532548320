/*
 * Searches catalogue rows held in memory. Rows and queries pass through the same folding to plain
 * lower-case letters and digits, so accents, case and punctuation do not affect a match. The
 * constructor folds each row once, and a query then only compares strings and returns ranked row
 * positions.
 */
#include "app/medical_kit/medical_search.h"

#include "app/core/texts.h"

#include <algorithm>

namespace pelorin {

namespace {

// The plain letter of an accented or final Greek small letter; any other character unchanged.
QChar medicalSearchPlain(QChar c)
{
    // Expects lower-case input, as only small letters are listed. Folding the final sigma lets a
    // word match whether it stands alone or continues.
    switch (c.unicode()) {
    case 0x03AC:
        return QChar(0x03B1); // ά
    case 0x03AD:
        return QChar(0x03B5); // έ
    case 0x03AE:
        return QChar(0x03B7); // ή
    case 0x03AF:
        return QChar(0x03B9); // ί
    case 0x03CC:
        return QChar(0x03BF); // ό
    case 0x03CD:
        return QChar(0x03C5); // ύ
    case 0x03CE:
        return QChar(0x03C9); // ώ
    case 0x03CA:
        return QChar(0x03B9); // ϊ
    case 0x0390:
        return QChar(0x03B9); // ΐ
    case 0x03CB:
        return QChar(0x03C5); // ϋ
    case 0x03B0:
        return QChar(0x03C5); // ΰ
    case 0x03C2:
        return QChar(0x03C3); // ς
    default:
        return c;
    }
}

bool medicalSearchKept(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || (u >= 0x03B1 && u <= 0x03C9);
}

QString medicalSearchField(const Row& row, const char* column)
{
    return normalizeMedicalSearch(row.value(QLatin1String(column)).toText());
}

} // namespace

QString normalizeMedicalSearch(const QString& text)
{
    const QString lower = text.toLower();
    QString folded;
    folded.reserve(lower.size());
    // A run of dropped characters becomes one space, written only when another kept character
    // follows. " Vitamin-C,  500 " gives "vitamin c 500", with no space at either end, so
    // splitting on spaces yields no empty words.
    bool gap = false;
    for (const QChar original : lower) {
        const QChar c = medicalSearchPlain(original);
        if (!medicalSearchKept(c)) {
            gap = true;
            continue;
        }
        if (gap && !folded.isEmpty())
            folded += QLatin1Char(' ');
        gap = false;
        folded += c;
    }
    return folded;
}

MedicalCatalogSearch::MedicalCatalogSearch(const Rows& rows)
{
    // Entries keep the order of the rows, so an entry's position is also its row's position.
    m_entries.reserve(rows.size());
    for (const Row& row : rows) {
        Entry entry;
        entry.names = medicalSearchField(row, "name_el") + QLatin1Char(' ') + medicalSearchField(row, "name_en");
        entry.keywords = medicalSearchField(row, "search_keywords");
        QStringList parts;
        for (const char* column : {"code", "name_el", "name_en", "search_keywords", "active_ingredient",
                                   "description_el", "description_en", "onboard_product_name"}) {
            const SqlValue value = row.value(QLatin1String(column));
            // Null columns are skipped; the onboard product name lets a row be found by what the
            // boat calls it.
            if (!value.isNull())
                parts << value.toText();
        }
        entry.haystack = normalizeMedicalSearch(parts.join(QLatin1Char(' ')));
        m_entries.push_back(std::move(entry));
    }
}

std::vector<qsizetype> MedicalCatalogSearch::results(const QString& query) const
{
    const QString folded = normalizeMedicalSearch(query);
    // A query of punctuation alone also folds to nothing and finds nothing, rather than matching
    // every row.
    if (folded.isEmpty())
        return {};
    const QStringList words = folded.split(QLatin1Char(' '));
    std::vector<std::pair<int, qsizetype>> ranked;
    for (qsizetype i = 0; i < qsizetype(m_entries.size()); ++i) {
        const Entry& entry = m_entries[size_t(i)];
        // Each word may occur anywhere, even inside a longer word and in any order: "500 para"
        // finds "paracetamol 500 mg".
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const QString& word) { return entry.haystack.contains(word); });
        if (!all)
            continue;
        // Rank looks for the whole folded query as one phrase: in the names 0, in the keywords 1,
        // otherwise 2.
        const int rank = entry.names.contains(folded) ? 0 : entry.keywords.contains(folded) ? 1 : 2;
        ranked.emplace_back(rank, i);
    }
    // Stability keeps row order within a rank: ranks 2, 0, 2, 0 for rows 0 to 3 give 1, 3, 0, 2.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<qsizetype> indexes;
    indexes.reserve(ranked.size());
    for (const auto& [rank, index] : ranked)
        indexes.push_back(index);
    return indexes;
}

QString medicalCategoryName(const QString& category, const QString& language)
{
    if (category == QLatin1String("medicines"))
        return pickText(language, "Φάρμακα", "Medicines");
    if (category == QLatin1String("medical_supplies"))
        return pickText(language, "Ιατρικό Υλικό", "Medical Supplies");
    if (category == QLatin1String("antidotes"))
        return pickText(language, "Αντίδοτα", "Antidotes");
    // An unknown category is shown as its raw text.
    return category;
}

} // namespace pelorin
