#pragma once

#include "app/maritime_cv/maritime_cv_form.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// A typed value of the CV that a save refuses: the key of one of the booking details ("phone",
// "amount", "paid") and the text shown at its field, with the booked days holding those same
// details, in day order, so the booking block can show them as one selection.
struct MaritimeCvProblem {
    QString field;
    QString message;
    QStringList days;

    bool operator==(const MaritimeCvProblem&) const = default;
};

// On booked days a phone that can be dialled and amounts without sign, the amount received no
// more than an agreed total; every other field of the CV (the years and the rate too) is taken
// as typed. Only the first faulty booked day (in day order) is reported.
std::vector<MaritimeCvProblem> maritimeCvProblems(const MaritimeCvForm& form, const QString& language);

} // namespace pelorin
