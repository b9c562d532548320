#pragma once

#include "app/core/errors.h"

namespace pelorin {

// The server did not confirm that it took the CV extract or the CV PDF of an interest, or it
// predates the operations that carry them.
class InterestCvUnavailable : public AppError {
public:
    InterestCvUnavailable()
        : AppError(QStringLiteral("Sharing your CV or PDF requires a server update."),
                   QStringLiteral("Η κοινοποίηση βιογραφικού ή PDF απαιτεί ενημέρωση του διακομιστή."))
    {
    }
};

// The CV PDF could not be read from the user's cloud drive before an interest with the PDF;
// the board's interest flow raises it, never the community client.
class InterestPdfDriveUnavailable : public AppError {
public:
    InterestPdfDriveUnavailable()
        : AppError(
            QStringLiteral("Could not read the PDF. Check that you are signed into the CV’s Google Drive account."),
            QStringLiteral("Δεν ήταν δυνατή η λήψη του PDF. Έλεγξε ότι έχεις συνδεθεί στο Google Drive με τον "
                           "λογαριασμό του βιογραφικού."))
    {
    }
};

} // namespace pelorin
