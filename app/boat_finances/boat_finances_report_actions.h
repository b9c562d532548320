#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include <qcoro/qcorotask.h>

class QPushButton;
class QWidget;

namespace pelorin {

class BoatFinancesScreen;
struct FinancePageContext;

// The buttons of the boat finances page that send a section's report or lead to the boat's
// set-up; each calls its action on the page.

// "Export / Email", right-aligned, for the section key ("overview", "charters", "expenses").
QWidget* financeReportButton(const FinancePageContext& context, const QString& section, QWidget* parent);
// "Set annual target"; null without the right to change the boat's configuration.
QPushButton* annualTargetButton(const FinancePageContext& context, QWidget* parent);
// "Enter date now" for the initial e-Registry date; null without that right.
QPushButton* registryDateButton(const FinancePageContext& context, QWidget* parent);
// "Link a boat to this company", on the page of a company without boats.
QPushButton* linkBoatButton(BoatFinancesScreen* screen, const QString& language, QWidget* parent);

// The page's reports and the ways to the boat's set-up: a section's report shared as a file,
// the charter-day target, a boat linked to the selected company and the e-Registry date. The
// page owns them.
class BoatFinancesReports {
public:
    explicit BoatFinancesReports(BoatFinancesScreen* screen) : m_screen(screen) { }

    QCoro::Task<> sendFinanceReport(QString section, QString boatName, std::vector<QStringList> rows);
    QCoro::Task<> editAnnualTarget(qint64 daysInForce, int year);
    QCoro::Task<> linkBoatToSelectedCompany();
    QCoro::Task<> openRegistrySettings();

private:
    // The boat's set-up form; the page reloads once it has closed.
    QCoro::Task<> openBoatSetup(qint64 boatId);

    BoatFinancesScreen* m_screen;
};

} // namespace pelorin
