#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;

namespace pelorin {

struct MaritimeCvCalendar;
struct MaritimeCvForm;

// The CV's month calendar: the month with its two arrows, the brush chips, the Monday-first day
// grid and the hint. Taps, long presses and chips change the calendar and the form it is given
// (both owned by the editor, which outlives it) and redraw it at once.
class MaritimeCvCalendarView : public QWidget {
    Q_OBJECT
public:
    MaritimeCvCalendarView(MaritimeCvCalendar& calendar, MaritimeCvForm& form, const QString& language,
                           QWidget* parent = nullptr);

    // The month title as the platform's default (English) locale writes it: "July 2027".
    static QString monthTitle(const MaritimeCvCalendar& calendar);

signals:
    // A day changed state or the booked selection changed.
    void daysChanged();

private:
    void refresh();
    void refreshChips();
    void refreshGrid();

    MaritimeCvCalendar& m_calendar;
    MaritimeCvForm& m_form;
    QString m_language;
    QLabel* m_title = nullptr;
    std::vector<QPushButton*> m_chips;
    QWidget* m_grid = nullptr;
    QGridLayout* m_cells = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace pelorin
