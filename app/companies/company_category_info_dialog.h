#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The information dialog of a company expense category: its name as title, its explanation and
// a Close button. A code without an explanation opens nothing.
class CompanyCategoryInfoDialog {
public:
    CompanyCategoryInfoDialog() = delete;

    // True when a dialog was shown.
    static QCoro::Task<bool> show(QWidget* over, QString code, QString language);
};

} // namespace pelorin
