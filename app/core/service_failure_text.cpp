/*
 * Picks a fixed Greek sentence for an HTTP status: some codes have their own, the remaining ones
 * from 500 up share one, and all others get a general one.
 */
#include "app/core/service_failure_text.h"

namespace pelorin {

QString greekServiceFailure(int httpStatus)
{
    switch (httpStatus) {
    case 400:
        return QStringLiteral("Η υπηρεσία απέρριψε το αίτημα.");
    case 401:
        return QStringLiteral("Η σύνδεση με τον λογαριασμό έληξε. Συνδέσου ξανά.");
    case 403:
        return QStringLiteral("Δεν υπάρχει άδεια για αυτή την ενέργεια.");
    case 404:
        return QStringLiteral("Δεν βρέθηκε αυτό που ζητήθηκε.");
    case 409:
    case 412:
        return QStringLiteral("Τα δεδομένα άλλαξαν στο μεταξύ. Δοκίμασε ξανά.");
    case 413:
        return QStringLiteral("Το αρχείο είναι πολύ μεγάλο για την υπηρεσία.");
    case 429:
        return QStringLiteral("Πάρα πολλά αιτήματα. Δοκίμασε ξανά σε λίγο.");
    default:
        break;
    }
    // Only codes without a case above arrive here: 503 gives the unavailable text, 418 the general
    // one.
    if (httpStatus >= 500)
        return QStringLiteral("Η υπηρεσία δεν είναι διαθέσιμη αυτή τη στιγμή. Δοκίμασε ξανά σε λίγο.");
    return QStringLiteral("Η υπηρεσία απάντησε με σφάλμα.");
}

} // namespace pelorin
