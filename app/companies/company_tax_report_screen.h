#pragma once

#include "app/companies/company.h"
#include "app/companies/company_tax_figures.h"
#include "app/companies/company_tax_inputs.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QToolButton;

namespace pelorin {

class CompanyTaxCard;
class ListPage;

// One company's tax year: recorded revenue and expenses with their monthly trend, the year
// before, the expense breakdown, an illustrative tax with the user's rates and the actual
// assessment as typed in, and the official sources. Always on the signed-in account's own
// database. Opened with a company id, that company shows first when it still exists.
class CompanyTaxReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompanyTaxReportScreen(std::optional<qint64> companyId = std::nullopt, QWidget* parent = nullptr);

    // Arguments: {companyId}, optional.
    static QWidget* fromRoute(const QVariant& arguments);

    // The tables, the companies, then the first figures and settings.
    QCoro::Task<> initialize();
    // Only the newest load publishes; one overtaken by a later change drops its result.
    QCoro::Task<> loadFinancials();
    // Fills the six fields for the company and year shown; only the newest load fills them.
    // Until one has, the fields and Save stay disabled; a failure shows with "Try again".
    QCoro::Task<> loadTaxSettings();
    QCoro::Task<> saveTaxSettings();
    QCoro::Task<> openOfficialLink(QUrl address);

    // The user's changes: each sets the value, then loads the figures and the settings.
    QCoro::Task<> selectCompany(qint64 companyId);
    QCoro::Task<> moveYear(int by);
    QCoro::Task<> setOnlyThroughToday(bool on);

    std::optional<qint64> selectedCompany() const { return m_company; }
    int taxYear() const { return m_year; }
    bool isBusy() const;
    bool isLoaded() const { return m_loaded; }
    const CompanyTaxFigures& figures() const { return m_figures; }
    const CompanyTaxInputs& inputs() const { return m_inputs; }

    // Every later settings read first awaits gate(companyId, taxYear), so a test can hold reads
    // and let them answer in any order.
    void delaySettingsReadsForTesting(std::function<QCoro::Task<>(qint64, int)> gate)
    {
        m_settingsGate = std::move(gate);
    }

private:
    void build();
    QWidget* buildControls(QWidget* page);
    void refreshTaxCard();
    // Empties the fields, marks them unread and drops any settings read still under way; gives
    // the ticket of the next read.
    int forgetTaxSettings();
    // Runs the figures and then the settings, at the start and after a change.
    QCoro::Task<> reload();
    QString text(const char* greek, const char* english) const;

    QString m_language;
    std::vector<Company> m_companies;
    std::optional<qint64> m_company;
    int m_year = 0;
    bool m_onlyThroughToday = true;
    bool m_loaded = false;
    std::optional<QString> m_error;
    bool m_saving = false;
    CompanyTaxFigures m_figures;
    qint64 m_revenueTotal = 0;
    qint64 m_expenseTotal = 0;
    int m_loadGeneration = 0;
    CompanyTaxLoadTickets m_settingsLoads;
    CompanyTaxInputs m_inputs;
    std::optional<double> m_previousAdvance;
    bool m_settingsRead = false;
    std::optional<QString> m_settingsError;
    std::function<QCoro::Task<>(qint64, int)> m_settingsGate;

    QToolButton* m_refresh = nullptr;
    ListPage* m_page = nullptr;
    CompanyTaxCard* m_taxCard = nullptr; // null while busy
};

} // namespace pelorin
