#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelorin {

// A meter reading as the update dialog gives it.
struct EngineReading {
    qint64 hours = 0;
    QDateTime recordedAt;
};

// "Update Engine Hours": the reading typed from the dashboard gauge and its date (now, or a
// picked day at local midnight). SAVE keeps it open until the hours are a whole number of at
// least 0.
class EngineHoursDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<EngineReading>> ask(QWidget* over, qint64 currentHours, QString language);

    EngineHoursDialog(qint64 currentHours, const QString& language);

private:
    QCoro::Task<> pickDate();
    void showDate();
    void save();

    const QString m_language;
    QDateTime m_recordedAt;
    QLineEdit* m_hours = nullptr;
    QPushButton* m_dateButton = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::EngineReading)
