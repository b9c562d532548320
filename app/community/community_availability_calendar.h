#pragma once

#include "app/community/listing_availability.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QToolButton;

namespace pelorin {

// One day of the published calendar: its number, filled and framed in its status colour when it
// has one. Announced as the day number and its status.
class CommunityCalendarDayCell : public QWidget {
    Q_OBJECT
public:
    CommunityCalendarDayCell(QDate day, AvailabilityStatus status, const QString& language, QWidget* parent = nullptr);

    QDate day() const { return m_day; }
    AvailabilityStatus status() const { return m_status; }
    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDate m_day;
    AvailabilityStatus m_status;
};

// A read-only month view of a member's published availability: the twelve months of the
// window, opened on today's month (from the clock) when it lies inside, weeks from Monday.
class CommunityAvailabilityCalendar : public QWidget {
    Q_OBJECT
public:
    CommunityAvailabilityCalendar(PublishedCalendar calendar, const QString& language, QWidget* parent = nullptr);

    int monthOffset() const { return m_offset; }
    QDate shownMonth() const;

private:
    void showOffset(int offset);
    void paintButtons();

    const PublishedCalendar m_calendar;
    const QString m_language;
    int m_offset = 0;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
};

} // namespace pelorin
