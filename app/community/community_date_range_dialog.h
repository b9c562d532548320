#pragma once

#include "app/community/community_board_filter.h"

#include <QList>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace pelorin {

// What a screen asked the range picker, kept for tests.
struct CommunityDateRangeRequest {
    QDate first;
    QDate last;
    std::optional<CommunityDateRange> preset;
};

// Picks a first and a last day on one calendar: the first tap sets the start, the next one the
// end (a day before the start begins again from it). Confirming with only a start gives that
// one day. Opened over the asking page like the other dialogs, with no nested event loop.
class CommunityDateRangeDialog : public QWidget {
    Q_OBJECT
public:
    // The range confirmed, nothing when cancelled or dismissed. Only days from first to last can
    // be picked; the preset is shown selected and is kept inside the bounds.
    static QCoro::Task<std::optional<CommunityDateRange>> pick(QWidget* parent, QDate first, QDate last,
                                                               std::optional<CommunityDateRange> preset);

    // While an answer is queued, pick() shows nothing and gives it at once.
    static void answerNextForTesting(std::optional<CommunityDateRange> range);
    static QList<CommunityDateRangeRequest> requestsForTesting();
    static void resetForTesting();

    CommunityDateRangeDialog(QDate first, QDate last, std::optional<CommunityDateRange> preset);

    std::optional<CommunityDateRange> range() const;

private:
    void choose(QDate day);
    void showRange();

    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_confirm = nullptr;
    QDate m_start;
    QDate m_end;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CommunityDateRange)
