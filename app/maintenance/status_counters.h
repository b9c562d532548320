#pragma once

#include "app/maintenance/crew_task_checklist.h"
#include "app/ui/nautical_icons.h"

#include <QString>
#include <QWidget>
#include <optional>

class QGridLayout;

namespace pelorin {

// The sign of a due state ("overdue", "soon", "ok", anything else: never done).
NauticalIcon checklistStatusIcon(const QString& status);

// The four due-state counters of the checklist: one row, or two per row below 650 pixels.
// The counter of the chosen state is marked; a tap says which one.
class StatusCounters : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOneRowWidth = 650;

    StatusCounters(const ChecklistCounts& counts, const std::optional<QString>& selected, const QString& language,
                   QWidget* parent);

signals:
    void tapped(const QString& status);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(bool oneRow);

    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_counters;
    std::optional<bool> m_oneRow;
};

} // namespace pelorin
