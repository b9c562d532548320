#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

// The three checks before a solo outing; "Start outing" is enabled only while all are ticked.
// The ticks are not kept.
class PreDepartureDialog : public QWidget {
    Q_OBJECT
public:
    // True when the outing is to start.
    static QCoro::Task<bool> ask(QWidget* over, QString language);

    explicit PreDepartureDialog(const QString& language);

private:
    QPushButton* m_start = nullptr;
};

} // namespace pelorin
