#pragma once

#include "app/charters/charter_apa_entry.h"
#include "app/core/row.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace pelorin {

// What a charter's APA ledger adds up to, in hundredths of a euro. Sums are taken wide, so a
// ledger of huge amounts never wraps around.
struct CharterApaFigures {
    __int128 agreed = 0; // the initial entries
    __int128 received = 0; // initial and top-up entries
    __int128 expenses = 0;
    __int128 refunded = 0;

    __int128 topups() const { return received - agreed; }
    // Above 0 the yacht owes the client, below 0 the client owes the yacht.
    __int128 settlement() const { return received - expenses - refunded; }

    static CharterApaFigures of(const std::vector<CharterApaEntry>& entries);
};

// The new-entry form of the APA page as typed.
struct CharterApaEntryForm {
    QString charterUuid;
    QString kind = QStringLiteral("expense"); // "topup" or "expense"
    QString category = QStringLiteral("fuel");
    QDate date;
    QString amount, location, description, receiptReference;
};

// The texts and checks of the APA ledger. Amounts are hundredths of a euro.
class CharterApaRules {
public:
    CharterApaRules() = delete;

    // The expense category keys in the order the category list shows them.
    static const QStringList& expenseCategories();
    // A category key's label; initial, top-up and refund have labels of their own, any other
    // text is shown as it is.
    static QString categoryName(const QString& key, const QString& language);
    // "Refund due to client", "Client owes the yacht" or "APA settled".
    static QString settlementLabel(__int128 settlement, const QString& language);
    // 123456 gives "1234.56": two decimals, "." as the mark, no grouping, no currency.
    static QString money(__int128 hundredths);
    // A stored "YYYY-MM-DD" as "dd/MM/yyyy"; any other text unchanged.
    static QString dateText(const QString& stored);

    // Initial and top-up entries add to the APA; expenses and refunds take from it.
    static bool positive(const CharterApaEntry& entry);
    // Only what the new-entry form creates can be deleted here.
    static bool deletable(const CharterApaEntry& entry);
    // Location, description and "Receipt: " with the reference, the empty ones left out.
    static QString cardSubtitle(const CharterApaEntry& entry, const QString& language);

    // The typed agreed amount: empty is 0. FormatError "Enter a valid initial APA." otherwise.
    static qint64 initialAmount(const QString& typed);
    // The new entry's row with a new uuid; FormatError "Enter a valid amount." unless the
    // amount is at least 0.01.
    static Row newEntry(const CharterApaEntryForm& form);
};

} // namespace pelorin
