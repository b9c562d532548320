#pragma once

#include <QMetaType>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

// What "Start outing" closes with: the three checks, all ticked by then.
struct PreDepartureChecks {
    bool fuel = false;
    bool battery = false;
    bool bilge = false;
};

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

Q_DECLARE_METATYPE(pelorin::PreDepartureChecks)
