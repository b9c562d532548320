#pragma once

#include "app/companies/company.h"
#include "app/companies/company_category_store.h"
#include "app/companies/company_expenses_actions.h"
#include "app/companies/company_expense_overview.h"
#include "app/companies/company_expense_record.h"
#include "app/core/row.h"

#include <QHash>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class ListPage;

// The owner's company expenses, apart from the boats' finances: one company (or the expenses of
// no company) at a time, narrowed by year, month, group and payment status, with the totals,
// the vehicle costs and the expenses by group; deleting an expense without payments, assigning
// one of no company, and the user's own categories. Always on the signed-in account's own
// database. Changes ask for the automatic backup and wait for none.
class CompanyExpensesScreen : public QWidget {
    Q_OBJECT
public:
    // languageCode is what the opener gave; the screen's own texts follow the app's language.
    explicit CompanyExpensesScreen(QString languageCode, QWidget* parent = nullptr);

    // Arguments: {language: code}.
    static QWidget* fromRoute(const QVariant& arguments);

    QCoro::Task<> reloadCategories();
    // The companies, the sole company's assignment, the first company selected.
    QCoro::Task<> loadCompanies();
    // The newest reload wins; the data of the last one stays shown meanwhile.
    QCoro::Task<> reloadOverview();
    // The PDF report of what the overview shows, downloaded or handed to the e-mail share;
    // waits for the companies and an overview read under way. Failures are shown, never thrown.
    QCoro::Task<> exportCompanyPdf(bool email);

    // While the categories, the companies or an overview are being read.
    bool isLoading() const;
    std::optional<qint64> selectedCompanyId() const { return m_selected; }
    const CompanyOverviewFilters& filters() const { return m_filters; }
    // The width the overview's content gets.
    int availableWidth() const;

signals:
    // Each time a read of the companies or of the overview has ended, with data or a failure.
    void loadSettled();

protected:
    // The list's viewport takes its new width only after the screen's resize: the tile rows
    // follow the viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Counts an overview read as ended and tells the listeners; true when it is the newest one.
    bool endOverviewRead(quint64 generation);
    void build();
    void buildOverview();
    // The company selector, once the companies are in; its "No company" entry follows the data.
    void buildSelector();
    QWidget* customCategories(QWidget* parent);
    void selectCompany(std::optional<qint64> company);
    void setBusy(bool busy);
    QString text(const char* greek, const char* english) const;

    QString m_languageCode; // handed on to the expense form
    QString m_language;
    std::vector<CompanyCategory> m_categories;
    std::optional<CompanyOverviewData> m_data;
    std::optional<QString> m_overviewError; // of the last load, when no data is at hand
    quint64 m_overviewGeneration = 0;
    int m_overviewReads = 0; // in flight
    bool m_companiesDone = false; // read, or failed
    std::optional<qint64> m_selected;
    std::vector<Company> m_companies;
    bool m_companiesLoaded = false;
    bool m_busy = false;
    CompanyOverviewFilters m_filters;
    QHash<QString, bool> m_openCards;
    int m_laidOutWidth = 0;
    ListPage* m_page = nullptr;
    QWidget* m_selectorHost = nullptr; // null while the body is not shown
    QWidget* m_overviewHost = nullptr; // null while the body is not shown
    QPushButton* m_addCategoryButton = nullptr;
    CompanyExpensesActions m_actions;
};

} // namespace pelorin
