#pragma once

#include "app/maintenance/crew_task_changes.h"
#include "app/maintenance/crew_task_checklist.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace pelorin {

// The Tasks tab of the maintenance screen: the solo-outing row (own boats only), then the
// boat's crew tasks filtered by the active crew specialties, the chosen specialty and due
// state, grouped by frequency, with their actions. Its reads are keyed by the screen's refresh
// tick; every change it makes asks the screen for a new tick.
class CrewTasksTab : public QWidget {
    Q_OBJECT
public:
    CrewTasksTab(qint64 boatId, QString language, bool crewTasksMode, std::optional<QString> focusTaskCode,
                 QWidget* parent);

    // Reads the solo-outing state, the tasks and the boat again for this tick.
    void readForTick(int tick);

    // The active crew specialties from the crew function.
    QCoro::Task<> loadActiveCrewRoles();
    // Brings in missing default tasks, reloads the crew specialties and asks for a new tick.
    QCoro::Task<> refresh();

    QCoro::Task<> setSoloOuting(qint64 state);
    QCoro::Task<> startSoloOuting();

    const ChecklistFilters& filters() const { return m_filters; }
    bool roleFilterLocked() const { return m_roleFilterLocked; }
    bool loadingCrewRoles() const { return m_loadingCrewRoles; }
    std::optional<QString> crewRolesNotice() const { return m_crewRolesNotice; }
    // While a read runs: none.
    std::optional<qint64> soloState() const { return m_solo; }
    CrewTaskChanges& changes() { return m_changes; }

signals:
    // Every tab to read again: the crew roles or the outing state changed: neither is a record.
    void readAgainRequested();

private:
    QCoro::Task<> readTick(int tick);
    void build();
    QWidget* buildSoloRow(QWidget* parent);
    QWidget* buildList(QWidget* parent);
    QWidget* buildVesselCard(int shown, int visible, QWidget* parent);
    QWidget* buildSpecialtyChoice(QWidget* parent);
    QWidget* buildPlaceholder(QWidget* parent);
    void addCard(const CrewTask& task, QVBoxLayout* column, QWidget* parent);
    bool shared() const;
    bool owner() const;
    bool solo() const { return m_solo.value_or(0) != 0; }

    const qint64 m_boatId;
    const QString m_language;
    const bool m_crewTasksMode;

    ChecklistFilters m_filters;
    bool m_roleFilterLocked = false;
    bool m_loadingCrewRoles = true;
    std::optional<QString> m_crewRolesNotice;

    int m_tick = -1;
    std::optional<qint64> m_solo;
    std::optional<std::vector<CrewTask>> m_tasks; // none while the read runs; empty after a failed read
    std::optional<QString> m_vesselType;

    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QPushButton> m_addButton;
    CrewTaskChanges m_changes;
};

} // namespace pelorin
