#pragma once

#include "app/maritime_cv/maritime_cv_form.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// A typed value of the CV that a save refuses: the form's key ("years", "rate", or one of the
// booking details "phone", "amount", "paid") and the text shown at its field. A booking problem
// also names the booked days holding those same details, in day order, so the booking block
// can show them as one selection.
struct MaritimeCvProblem {
    QString field;
    QString message;
    QStringList days;

    bool operator==(const MaritimeCvProblem&) const = default;
};

// The years of experience as a whole number, the rate as an amount; on booked days a phone
// that can be dialled and amounts without sign, the amount received no more than an agreed
// total. Only the first faulty booked day (in day order) is reported. `withCvFields` false
// leaves out the years and the rate (the availability page has no field for them).
std::vector<MaritimeCvProblem> maritimeCvProblems(const MaritimeCvForm& form, bool withCvFields,
                                                  const QString& language);

} // namespace pelorin
