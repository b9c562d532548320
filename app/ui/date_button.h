#pragma once

#include <QDate>
#include <QPushButton>
#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// An outlined button that shows its date after the calendar mark and, on a click, offers the
// calendar ("Date", 2000 to 2100) to pick another; format gives the shown text of a date.
class DateButton : public QPushButton {
    Q_OBJECT
public:
    using Format = std::function<QString(const QDate&)>;

    DateButton(QDate date, QString language, Format format, QWidget* parent);

    QDate date() const { return m_date; }

private:
    QCoro::Task<> pick();
    void showDate();

    QDate m_date;
    QString m_language;
    Format m_format;
};

} // namespace pelorin
