/*
 * Decides whether a nationality fits what was typed, by looking for one normalised string inside
 * another. The code, both names and the alias words are joined into one text, and that text and
 * the search go through the same folding, so case and the folded Greek accents make no difference.
 * Nothing is ranked: an entry matches or it does not.
 */
#include "app/charters/nationality_search.h"

#include <QHash>

namespace pelorin::nationality_search {

QString normalized(const QString& text)
{
    static const QHash<QChar, QChar> folded{
        {QChar(0x03AC), QChar(0x03B1)}, {QChar(0x03AD), QChar(0x03B5)}, {QChar(0x03AE), QChar(0x03B7)},
        {QChar(0x03AF), QChar(0x03B9)}, {QChar(0x03CC), QChar(0x03BF)}, {QChar(0x03CD), QChar(0x03C5)},
        {QChar(0x03CE), QChar(0x03C9)}, {QChar(0x03CA), QChar(0x03B9)}, {QChar(0x0390), QChar(0x03B9)}};
    // Lower-casing comes first because the table holds small letters only: "Ελλάδα" becomes
    // "ελλάδα", then "ελλαδα". A character without an entry is its own default and stays.
    QString result = text.toLower();
    for (QChar& c : result)
        c = folded.value(c, c);
    return result;
}

QString aliasWords(const QString& code)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("GRC"), QStringLiteral("ελλαδα ελληνας ελληνας ελληνικη greece greek")},
        {QStringLiteral("USA"), QStringLiteral("αμερικη ηπα ηνωμενες πολιτειες united states america american")},
        {QStringLiteral("GBR"), QStringLiteral("αγγλια βρετανια ηνωμενο βασιλειο england britain uk british")},
        {QStringLiteral("DEU"), QStringLiteral("γερμανια germany german")},
        {QStringLiteral("FRA"), QStringLiteral("γαλλια france french")},
        {QStringLiteral("ITA"), QStringLiteral("ιταλια italy italian")},
        {QStringLiteral("CYP"), QStringLiteral("κυπρος cyprus cypriot")},
        {QStringLiteral("ESP"), QStringLiteral("ισπανια spain spanish")},
        {QStringLiteral("NLD"), QStringLiteral("ολλανδια netherlands dutch")},
        {QStringLiteral("AUS"), QStringLiteral("αυστραλια australia australian")},
        {QStringLiteral("CAN"), QStringLiteral("καναδας canada canadian")}};
    // The keys are capital codes and the lookup is exact; a code without an entry adds no words.
    return words.value(code);
}

bool matches(const ManifestNationality& nationality, const QString& search)
{
    const QString wanted = normalized(search);
    if (wanted.isEmpty())
        return true;
    // The blank keeps the last name and the first alias from running together. A hit may begin in
    // the middle of a word, and a search of several words must occur in the order typed.
    return normalized(nationality.searchText() + QLatin1Char(' ') + aliasWords(nationality.code)).contains(wanted);
}

std::vector<ManifestNationality> filter(const std::vector<ManifestNationality>& list, const QString& search)
{
    std::vector<ManifestNationality> kept;
    for (const auto& nationality : list) {
        if (matches(nationality, search))
            kept.push_back(nationality);
    }
    return kept;
}

} // namespace pelorin::nationality_search
