#pragma once

#include "app/boat_finances/boat_finances_charter_actions.h"
#include "app/boat_finances/boat_finances_expense_actions.h"
#include "app/boat_finances/boat_finances_report_actions.h"
#include "app/charters/charter_page.h"
#include "app/core/row.h"
#include "app/finance/boat_finances_data.h"
#include "app/store/records_watch.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QComboBox;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The money page of the boats: for one boat and one year the financial overview, the charter
// figures and compliance, and the charter and boat-expense ledgers. One load reads every row of
// every boat; the year, boat, company and receipt filter are then picked in memory.
class BoatFinancesScreen : public QWidget, public CharterPage {
    Q_OBJECT
public:
    // The arguments of routes::kBoatFinances.
    static QWidget* fromRoute(const QVariant& arguments);

    BoatFinancesScreen(qint64 boatId, bool expensesExpanded, bool chartersOnly, std::optional<QString> quickCreate,
                       QWidget* parent = nullptr);

    // Charters mode: opened for the charters, or to create a charter.
    bool chartersMode() const { return m_chartersMode; }
    QWidget* pageWidget() override { return this; }
    const QString& language() const override { return m_language; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const BoatFinancesData& data() const override { return m_data; }
    const BoatFinancesSelection& selection() const { return m_selection; }
    // Whether the page section of that key ("overview", "charters", "expenses") is open.
    bool sectionExpanded(const QString& key) const { return m_expanded.value(key); }

    // Loads everything again; the newest load is the one the page shows. Year and receipt
    // filter stay, company and boat when they are still valid.
    void refresh();
    // The running load, for those who wait for it.
    QCoro::Task<> load();

    // The pickers: each changes its choice and builds the page again, without reading.
    void setYear(int year);
    void setBoat(qint64 boatId);
    void setCompany(qint64 companyId);
    void setReceiptFilter(const QString& filter);

    // Asks for a recipient and a format and shares the section's table (headings first) as a
    // PDF or CSV file; completes when the dialog has closed.
    QCoro::Task<> sendFinanceReport(QString section, QString boatName, std::vector<QStringList> rows);
    // The selected boat's charter-day target for the year, saved and then reloaded.
    QCoro::Task<> editAnnualTarget(qint64 daysInForce, int year);
    // A boat picked from all boats opens in its set-up form, where its company is chosen.
    QCoro::Task<> linkBoatToSelectedCompany();
    // The selected boat's set-up form, for its initial e-Registry date.
    QCoro::Task<> openRegistrySettings();
    // The charter editor over the charter, or over a new charter of the selected boat. A
    // failure to open it is shown, never thrown.
    QCoro::Task<> editCharter(std::optional<Row> charter = std::nullopt);
    // The boat expense editor for the row, or for a new expense of the selected boat; saves
    // what it returns and reloads the page.
    QCoro::Task<> editExpense(std::optional<Row> row = std::nullopt);
    // Asks, then deletes the expense with its receipt record and drive file, and reloads.
    QCoro::Task<> confirmDeleteOtherExpense(Row row);
    // Asks, then deletes the charter through its workflow (booking event, meter readings,
    // reload). Failures are shown, never thrown.
    QCoro::Task<> deleteCharter(Row charter);
    // Brings the charter's booking event in the cloud calendar in line with the charter as
    // stored now (removed when it is gone or no longer a charter). Nothing inside a shared boat
    // or with the calendar switch off. Failures are shown, never thrown.
    QCoro::Task<> syncBookingCalendar(QString charterUuid) override;
    // Republishes the boat's check-in and check-out meter readings to the crew workspace the
    // user owns for it; nothing for none or inside a shared boat. Failures are shown, never thrown.
    QCoro::Task<> syncCharterMeters(std::optional<qint64> boatId) override;

signals:
    // After the first load, once, for a quick create: "charter" or "expense". The editors
    // that answer it connect here.
    void newRecordRequested(const QString& kind);

private:
    // The tables the page shows, in the gateway it reads now.
    RecordsScope watchScope() const;
    void build();
    QWidget* buildFailure(QWidget* parent);
    QWidget* buildCompanyPage(QWidget* parent);
    QWidget* buildYearBar(QWidget* parent);
    QWidget* buildCompanyPicker(QWidget* parent);
    QWidget* buildActions(QWidget* parent);
    QWidget* buildSection(const QString& key, QWidget* content, QWidget* parent);
    QComboBox* companyCombo(QWidget* parent);
    QCoro::Task<> openRefuelling();
    void requestQuickCreate();

    const bool m_chartersMode;
    const std::optional<QString> m_quickCreate;
    QString m_language;
    BoatFinancesData m_data;
    BoatFinancesSelection m_selection;
    QHash<QString, bool> m_expanded;
    bool m_loading = true;
    bool m_firstLoadDone = false;
    std::optional<QString> m_loadError;
    quint64 m_loadGeneration = 0;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    RecordsWatch* m_watch = nullptr;
    BoatFinancesCharters m_charters{this};
    BoatFinancesExpenses m_expenses{this};
    BoatFinancesReports m_reports{this};
};

} // namespace pelorin
