#pragma once

#include "app/equipment_services/meter_history_reading.h"
#include "app/maintenance/meter_history_rules.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class AccountDatabase;

// What the meter history needs of the maintenance screen.
struct MeterHistoryHost {
    QPointer<QWidget> screen;
    qint64 boatId = 0;
    QString language;
    std::function<void(int year)> rememberYear;
};

// "Meter history — <engine>": the readings of one engine over a year or all years, the use
// between the first and last, a note on a meter that went back, and the correction and
// deletion of manual readings on the account's own boats.
class MeterHistoryDialog : public QWidget {
    Q_OBJECT
public:
    // Ends when the dialog is closed.
    static QCoro::Task<> showFor(MeterHistoryHost host, QString key, int year);

    MeterHistoryDialog(MeterHistoryHost host, QString key, int year);

    int selectedYear() const { return m_year; }
    bool busy() const { return m_busy; }
    // None while reading.
    const std::optional<MeterHistoryReadings>& rows() const { return m_rows; }
    QCoro::Task<> deleteReading(MeterHistoryReading reading);
    QCoro::Task<> editReading(MeterHistoryReading reading);

private:
    QCoro::Task<> load();
    void build();
    QWidget* buildReading(const MeterHistoryReading& reading, const QDate& date, QWidget* parent);

    const MeterHistoryHost m_host;
    AccountDatabase& m_records;
    const QString m_key;
    const bool m_mayChange;
    int m_year;
    bool m_busy = false;
    bool m_failed = false;
    int m_reloads = 0;
    std::optional<MeterHistoryReadings> m_rows;
    // The shown year's readings, newest first; their rows are built as they come into view.
    std::vector<MeterHistoryLine> m_lines;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace pelorin
