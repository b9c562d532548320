#pragma once

#include "app/personal_finances/personal_finance_entry.h"

#include <QByteArray>
#include <QString>

namespace pelorin {

// The PDF of one period's personal entries: the three totals, the sums of every category and
// the detailed history, set in Noto Sans on A4 pages.
class PersonalFinanceReport {
public:
    struct File {
        QByteArray bytes;
        QString fileName;
    };

    PersonalFinanceReport() = delete;

    // entries: every loaded entry in load order; year and month 0 mean all. Throws the font asset's
    // error when a face is missing, and StateError when the totals leave their range.
    static File build(const std::vector<PersonalFinanceEntry>& entries, int year, int month, const QString& language);

    // "2025 · 3", "All years · All months".
    static QString periodText(int year, int month, const QString& language);
    // "Pelorin_PersonalFinances_2025_3.pdf", "Pelorin_PersonalFinances_AllYears_AllMonths.pdf".
    static QString fileName(int year, int month);
};

} // namespace pelorin
