#pragma once

#include "app/charters/manifest_nationalities.h"

#include <QString>
#include <vector>

namespace pelorin {

// The nationality chooser's search: accent-insensitive, over code, both names and, for a few
// common countries, the words people type for them (ελληνας, america, uk).
namespace nationality_search {

// Lower-cased, with ά έ ή ί ό ύ ώ ϊ ΐ folded to their plain letters.
QString normalized(const QString& text);
// The words searched besides a code's names; empty for most codes.
QString aliasWords(const QString& code);
bool matches(const ManifestNationality& nationality, const QString& search);
// The entries that match, in list order; an empty search keeps them all.
std::vector<ManifestNationality> filter(const std::vector<ManifestNationality>& list, const QString& search);

} // namespace nationality_search
} // namespace pelorin
