#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelorin {

// A corrected manual reading: its hours and, when another day was picked, that day.
struct MeterReadingChange {
    qint64 hours = 0;
    QDate day;
};

// "Edit reading": Save needs whole hours of at least 0 and otherwise shows "Invalid hours".
class MeterReadingDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<MeterReadingChange>> ask(QWidget* over, QString hours, QDate day,
                                                              QString language);

    MeterReadingDialog(const QString& hours, const QDate& day, const QString& language);

private:
    QCoro::Task<> pickDate();
    void showDate();
    void save();

    const QString m_language;
    QDate m_day;
    QLineEdit* m_hours = nullptr;
    QPushButton* m_dateButton = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::MeterReadingChange)
