#pragma once

#include <QDate>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The date picker of the document details: from January 1, twenty years back, to January 1,
// twenty years ahead. Gives the picked day, or none when cancelled. Tests queue answers in
// advance; nothing is shown while one is queued.
class DocumentDateDialog {
public:
    static QCoro::Task<std::optional<QDate>> pick(QWidget* parent, std::optional<QDate> initial, bool isGreek);

    static void answerNextForTesting(std::optional<QDate> date);
    static void resetForTesting();
};

} // namespace pelorin
