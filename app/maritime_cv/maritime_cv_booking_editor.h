#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace pelorin {

struct MaritimeCvCalendar;
struct MaritimeCvForm;

// The details of the booked days of the last calendar selection: the range line and the job's
// fields, filled from the selection's first day. Every change goes to all days of the selection.
// The fields are built anew only for a new selection (their names carry its counter), so typing
// never rebuilds them; hidden while the selection holds no day.
class MaritimeCvBookingEditor : public QWidget {
    Q_OBJECT
public:
    MaritimeCvBookingEditor(const MaritimeCvCalendar& calendar, MaritimeCvForm& form, const QString& language,
                            QWidget* parent = nullptr);

    // After any change of the calendar.
    void refresh();

private:
    void buildFields();
    void textField(const QString& key, const QString& label, int kind);

    const MaritimeCvCalendar& m_calendar;
    MaritimeCvForm& m_form;
    QString m_language;
    QLabel* m_range = nullptr;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_fieldColumn = nullptr;
    int m_builtFor = -1;
};

} // namespace pelorin
