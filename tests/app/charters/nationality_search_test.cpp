/*
 * Checks the nationality filter against a four-entry list, along with the text folding and alias
 * words it relies on. Search text in either alphabet, in upper or lower case and with or without
 * accents, is expected to lead to the same entry.
 */
#include "app/charters/nationality_search.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

const std::vector<ManifestNationality> kSearchList{{"CYP", "Cyprus", "Κύπρος"},
                                                   {"GRC", "Greece", "Ελλάδα"},
                                                   {"USA", "United States", "Ηνωμένες Πολιτείες"},
                                                   {"ZAF", "South Africa", "Νότια Αφρική"}};

// Reduces the matches to their codes in the order the filter returns them, so the comparisons also
// pin the list order.
QStringList searchCodes(const QString& search)
{
    QStringList codes;
    for (const auto& n : nationality_search::filter(kSearchList, search))
        codes << n.code;
    return codes;
}

TEST(NationalitySearch, FindsByCodeNamesAndAliasWordsWithoutAccents)
{
    // An empty search keeps the whole list. The words ελληνας, greek, america and ΗΠΑ occur in no
    // code or name above, so only alias words can find them, while africa shows that a match may
    // begin inside a name.
    const struct {
        const char* search;
        QStringList codes;
    } cases[] = {
        {"", {"CYP", "GRC", "USA", "ZAF"}},
        {"ελληνας", {"GRC"}},
        {"Ελλάδα", {"GRC"}},
        {"ΕΛΛΆΔΑ", {"GRC"}},
        {"greek", {"GRC"}},
        {"usa", {"USA"}},
        {"america", {"USA"}},
        {"ΗΠΑ", {"USA"}},
        {"κυπρος", {"CYP"}},
        {"africa", {"ZAF"}},
        {"αφρικη", {"ZAF"}},
        {"gr", {"GRC"}},
        {"xyz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchCodes(QString::fromUtf8(c.search)), c.codes) << c.search;
}

TEST(NationalitySearch, FoldsOnlyTheNineAccentedLetters)
{
    // Capitals are lowered first: Ά gives α, and both ϊ and ΐ give ι. The next line sets the
    // limit, as ΰ, ϋ and final ς come back unchanged.
    EXPECT_EQ(nationality_search::normalized(QStringLiteral("ΆΈΉΊΌΎΏ ϊΐ")), QStringLiteral("αεηιουω ιι"));
    EXPECT_EQ(nationality_search::normalized(QStringLiteral("ΰϋς")), QStringLiteral("ΰϋς"));
    EXPECT_EQ(nationality_search::aliasWords("ZAF"), QString());
}

} // namespace
