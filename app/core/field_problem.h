#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// A typed field that cannot be used: the form's key of the field and the text shown at it.
struct FieldProblem {
    QString field;
    QString message;
};
using FieldProblems = std::vector<FieldProblem>;

// The text at a field whose number cannot be read.
QString unreadableNumberText(const QString& language);

} // namespace pelorin
