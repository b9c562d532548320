#pragma once

#include "app/boats/boat.h"
#include "app/dashboard/attention_list.h"
#include "app/dashboard/financial_overview.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

namespace pelorin {

// The figures of one boat's dashboard, apart from the widgets that show them. Loads may
// overlap: each takes a generation number and only the newest one stores its results, and
// nothing is stored once the model is gone.
class DashboardModel : public QObject {
    Q_OBJECT
public:
    // context is the screen: it decides the database and the permissions (shared boats).
    DashboardModel(qint64 boatId, QObject* context);
    ~DashboardModel() override;

    qint64 boatId() const { return m_boatId; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    // The fleet as the boat selector shows it (see BoatRecords::getBoatChoices).
    const std::vector<Boat>& boats() const { return m_boats; }
    const AttentionSummary& summary() const { return m_summary; }
    int loadGeneration() const { return m_loadGeneration; }

    int expiryWindowDays() const { return m_expiryWindowDays; }
    void setExpiryWindowDays(int days) { m_expiryWindowDays = days; }

    const std::optional<QString>& attentionFilter() const { return m_attentionFilter; }
    bool showAllAttention() const { return m_showAllAttention; }
    void selectFilter(const QString& value);
    void setShowAllAttention(bool showAll);
    void clearAttentionView();
    // The items the current filter lets through.
    std::vector<AttentionItem> visibleItems() const;

    int overviewYear() const { return m_overviewYear; }
    bool overviewLoading() const { return m_overviewLoading; }
    const std::optional<QString>& overviewError() const { return m_overviewError; }
    const std::optional<FinancialOverview>& overview() const { return m_overview; }
    // Picks another year: clears the overview and loads that year with the current generation.
    QCoro::Task<> selectOverviewYear(int year);

    // Shown: the loading state until the figures are in (the first load, a refresh, "Try
    // again"). Quiet: what is shown stays until the new figures, the overview's too, replace it
    // in one redraw (a write made elsewhere), so the reader keeps his place.
    enum class Load { Shown, Quiet };
    // The whole load. Never throws.
    QCoro::Task<> loadDashboard(Load how = Load::Shown);
    // The overview of the selected year for the load of generation. Never throws.
    QCoro::Task<> loadFinancialOverview(int generation);

signals:
    void changed();

private:
    // An overview read of year: none without the rights to either side; never throws.
    struct OverviewRead {
        std::optional<FinancialOverview> overview;
        std::optional<QString> error;
    };
    QCoro::Task<OverviewRead> readOverview(int year);

    qint64 m_boatId;
    QPointer<QObject> m_context;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    std::vector<Boat> m_boats;
    AttentionSummary m_summary;
    int m_expiryWindowDays = 30;
    int m_loadGeneration = 0;
    std::optional<QString> m_attentionFilter;
    bool m_showAllAttention = false;
    int m_overviewYear;
    bool m_overviewLoading = false;
    std::optional<QString> m_overviewError;
    std::optional<FinancialOverview> m_overview;
};

} // namespace pelorin
