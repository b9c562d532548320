#pragma once

#include "app/dashboard/attention_list.h"

#include <QWidget>

namespace pelorin {

class DashboardModel;

// The attention list of the chosen counter: its heading with the count, the first few rows (all
// of them after "View all") or the empty line, and the toggle between the two. Built afresh with
// each dashboard build; a tapped row is the dashboard's to open.
class DashboardAttentionList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreview = 5;

    DashboardAttentionList(DashboardModel& model, QWidget* parent);

    // The note under the list on what the counters could not judge; none when there is nothing
    // to say. The shortage line only where the medical kit is shown.
    static QWidget* dataNotice(const DashboardModel& model, bool medicalShown, QWidget* parent);

signals:
    void itemTapped(const AttentionItem& item);
};

} // namespace pelorin
