#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace pelorin {

// One date of the battery details editor: "📅 Label: dd/MM/yyyy", grey without a date. A tap
// picks a date from 2000 to 2100; × clears it, and is there only while a date is set.
class BatteryDateRow : public QWidget {
    Q_OBJECT
public:
    static const QDate kFirst;
    static const QDate kLast;

    BatteryDateRow(const QString& name, const QString& label, std::optional<QDate> date, const QString& language,
                   QWidget* parent);

    const std::optional<QDate>& date() const { return m_date; }
    void setDate(std::optional<QDate> date);

signals:
    void changed();

private:
    QCoro::Task<> pick();
    void refresh();

    const QString m_label;
    const QString m_language;
    std::optional<QDate> m_date;
    QPushButton* m_row = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace pelorin
