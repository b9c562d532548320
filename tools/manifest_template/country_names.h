#pragma once

#include <QString>
#include <vector>

namespace pelorin {

struct CountryName {
    QString code; // ISO 3166-1 alpha-3
    QString nameEn;
    QString nameEl;
};

// Every ISO 3166-1 country of Debian's iso-codes list, in its order, with the English name and
// the Greek one from the Greek catalogue; handGreek (lines "CODE<TAB>name") fills the names the
// catalogue lacks. Throws std::runtime_error naming what is missing or unreadable.
std::vector<CountryName> readCountryNames(const QString& isoJsonPath, const QString& greekMoPath,
                                          const QString& handGreekPath);

} // namespace pelorin
