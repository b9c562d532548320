#pragma once

#include "app/core/json_value.h"
#include "app/equipment_services/planned_service.h"
#include "app/equipment_services/service_fold_tree.h"
#include "app/equipment_services/service_grouping.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

// The two service tabs of the maintenance screen.
enum class ServicesTabKind {
    Engines, // engines and generators, one card per unit
    Service, // everything else, in sections of nested cards
};

// What a services tab asks of the maintenance screen that holds it.
struct ServicesTabHost {
    // The identity lines of a unit.
    std::function<QWidget*(const QString& key, QWidget* parent)> equipmentSummary;
    // The boat's equipment settings; none: the empty state offers no way there.
    std::function<QCoro::Task<>()> openEquipmentSettings;
    // The card over an engine or generator, made by the screen: its hours and the counters of
    // the unit's hour-based services.
    std::function<QWidget*(const QString& key, std::vector<PlannedService> services, QWidget* parent)> engineHeader;
};

// The planned services of a boat as cards: read for every refresh tick of the screen, filtered
// and grouped for the tab's categories. The cards' open or closed state outlives the reloads.
// Refresh (button and F5) first brings in the default services the configuration calls for.
class ServicesTab : public QWidget {
    Q_OBJECT
public:
    ServicesTab(ServicesTabKind kind, qint64 boatId, QString language, ServicesTabHost host, QWidget* screen);

    static QStringList categories(ServicesTabKind kind);
    static QString emptyMessage(ServicesTabKind kind, const QString& language);

    void readForTick(int tick);
    // Asks the screen for a new tick, which reads every tab again (records written elsewhere
    // bring their own through the screen's watch).
    void reload() { emit readAgainRequested(); }
    // Brings in the missing default services, then reloads.
    QCoro::Task<> refresh();
    // Shown at once; the cards follow them.
    void setEquipmentIdentities(const JsonValue& identities);

    ServicesTabKind kind() const { return m_kind; }
    // The planned services read: none until the first read has ended; while a later tick is
    // read, those of the last one.
    const std::optional<std::vector<PlannedService>>& rows() const { return m_rows; }
    // The shown planned service of that key; none before the first read or for another key.
    std::optional<PlannedService> plannedService(const QString& serviceKey) const;
    // The tick whose rows are shown; -1 before the first read.
    int shownTick() const { return m_shownTick; }
    bool showsEmptyState() const { return m_emptyState; }

signals:
    // Every tab to read again.
    void readAgainRequested();
    void recordRequested(const QString& serviceKey);
    void intervalRequested(const QString& serviceKey);
    void deleteRequested(const QString& serviceKey);
    void historyRequested(const QString& serviceKey, const QString& serviceName);
    void batteryRequested(const QString& serviceKey);
    // NEW SERVICE below the cards, for the tab's categories.
    void newServiceRequested();

private:
    QCoro::Task<> readTick(int tick);
    QCoro::Task<> configureBoat();
    void build();
    QWidget* buildEmptyState(QWidget* parent);
    QWidget* buildContent(const std::vector<ServiceGroup>& groups, QWidget* parent);
    void addServiceCards(const ServiceGroup& group, QVBoxLayout* column, QWidget* parent);

    const ServicesTabKind m_kind;
    const qint64 m_boatId;
    const QString m_language;
    const ServicesTabHost m_host;
    JsonValue m_identities = JsonValue::object();
    int m_tick = -1;
    int m_shownTick = -1;
    std::optional<std::vector<PlannedService>> m_rows;
    // Current hours by unit key, read once with the rows for every card.
    std::map<QString, qint64> m_hours;
    // History entries by service key, read with the rows.
    std::map<QString, qint64> m_historyCounts;
    std::optional<QString> m_error;
    bool m_emptyState = false;
    ServiceFoldTree m_foldTree;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace pelorin
