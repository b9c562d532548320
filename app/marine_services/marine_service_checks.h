#pragma once

#include "app/core/field_problem.h"
#include "app/marine_services/marine_service_store.h"

#include <QString>
#include <optional>

namespace pelorin {

// A phone that can be dialled: digits with an optional leading "+", spaces, dots, dashes,
// slashes and brackets between them, 3 to 15 digits in all (short rescue numbers count).
// Empty text passes.
std::optional<QString> marinePhoneProblem(const QString& phone, const QString& language);
// Something@somewhere.tld without blanks; empty text passes.
std::optional<QString> marineEmailProblem(const QString& email, const QString& language);
// A web address the Website button can open: a host with a dot, with or without "http://" or
// "https://" in front, an optional port and path; no blanks. Empty text passes.
std::optional<QString> marineWebsiteProblem(const QString& website, const QString& language);

// The directory entry's typed values that cannot be used, keyed "phone", "email" and "website".
// The name has its own message, a transient one.
FieldProblems marineServiceEntryProblems(const MarineServiceEntry& entry, const QString& language);

} // namespace pelorin
