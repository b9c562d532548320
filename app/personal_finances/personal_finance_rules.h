#pragma once

#include "app/personal_finances/personal_finance_entry.h"

#include <QHash>
#include <QString>
#include <optional>

namespace pelorin {

// One entry as the dialog gives it: the five values a save writes.
struct PersonalEntry {
    QString entryDate; // yyyy-MM-dd
    QString type; // "income" or "expense"
    QString category;
    qint64 amountCents = 0;
    QString note; // trimmed
};

// Sums over the entries of a period, in whole cents.
struct PersonalTotals {
    qint64 income = 0;
    qint64 expenses = 0;
    qint64 balance = 0;
    // By category text, whatever the type; an entry without a category counts under "".
    QHash<QString, qint64> byCategory;

    qint64 categorySum(const QString& key) const { return byCategory.value(key, 0); }
};

// True when the entry's date reads as an ISO date or date-time within the year and month
// (0: any). A date that does not read belongs to no period at all.
bool personalEntryInPeriod(const PersonalFinanceEntry& entry, int year, int month);

// The entries of the period, in their order.
std::vector<PersonalFinanceEntry> personalPeriodEntries(const std::vector<PersonalFinanceEntry>& entries, int year,
                                                        int month);

// Throws StateError when a sum leaves the range of whole cents.
PersonalTotals personalTotals(const std::vector<PersonalFinanceEntry>& periodEntries);

// The cents of a typed amount: trimmed, every "," read as ".", a finite number above 0, times
// 100 rounded half away from zero, at most 999,999,999,999. Nothing when any of that fails.
// An amount that rounds to 0 cents passes; the table refuses it.
std::optional<qint64> personalAmountCents(const QString& text);

} // namespace pelorin
