#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelorin {

// Asks for the charter days a boat should reach in one year. Save keeps the dialog open with a
// bar until the field holds a whole number from 1 to 366.
class AnnualTargetDialog : public QWidget {
    Q_OBJECT
public:
    // The days saved, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<int>> ask(QWidget* over, int daysInForce, int year, QString language);

    AnnualTargetDialog(int daysInForce, int year, const QString& language);
    QSize sizeHint() const override;

private:
    void save();

    QString m_language;
    QLineEdit* m_days = nullptr;
};

} // namespace pelorin
