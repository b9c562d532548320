/*
 * Makes the buttons that lead from the finances page to its reports and set-up forms, and carries
 * out what they ask for. A click calls an action on BoatFinancesScreen, which forwards it to
 * BoatFinancesReports here, so a button needs to know only the page. The actions are coroutines
 * that wait for a dialog or another page. They take the page pointer and the ids they need before
 * waiting, and those that use the page afterwards ask a ScreenGuard first. Linking a boat and
 * entering the registry date both end in openBoatSetup().
 */
#include "app/boat_finances/boat_finances_report_actions.h"

#include "app/boats/boat_route_names.h"
#include "app/boat_finances/annual_target_dialog.h"
#include "app/boat_finances/boat_finance_records.h"
#include "app/boat_finances/boat_finance_report_tables.h"
#include "app/boat_finances/boat_finances_figures.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boat_finances/finance_report_dialog.h"
#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/finance/finance_report_icons.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pelorin {

namespace {

QPushButton* financeActionButton(const QString& objectName, const QIcon& icon, const QString& text, QWidget* parent)
{
    // The leading space keeps the text off the icon.
    auto* button = new QPushButton(icon, buttonText(QStringLiteral(" ") + text), parent);
    button->setObjectName(objectName);
    button->setProperty("outlined", true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QWidget* financeReportButton(const FinancePageContext& context, const QString& section, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    // The section key is part of the object name, so the charters button is reportButton_charters
    // and each section's button can be found by itself.
    QPushButton* button = financeActionButton(QStringLiteral("reportButton_") + section,
                                              financeActionIcon(FinanceActionSign::Mail, 18, theme.scheme.primary),
                                              pickText(context.language, "Εξαγωγή / Email", "Export / Email"), row);
    layout->addWidget(button);
    BoatFinancesScreen* screen = context.screen;
    // Captures the page and a copy of the key, not the context, which is a local of the page's
    // build() and is gone by the time of a click.
    QObject::connect(button, &QPushButton::clicked, screen, [screen, section] {
        // The rows of what the page shows now, taken when asked for.
        const BoatFinancesFigures figures = BoatFinancesFigures::compute(screen->data(), screen->selection(),
                                                                         Clock::instance().now());
        // A key other than overview or charters gets the expenses table, so a new section needs
        // its own branch here.
        const std::vector<QStringList> rows = section == QLatin1String("overview")
            ? BoatFinanceReportTables::overview(figures, screen->language())
            : section == QLatin1String("charters") ? BoatFinanceReportTables::charters(figures, screen->language())
                                                   : BoatFinanceReportTables::expenses(figures, screen->language());
        screen->sendFinanceReport(section, figures.boat ? figures.boat->name() : QString(), rows);
    });
    return row;
}

QPushButton* annualTargetButton(const FinancePageContext& context, QWidget* parent)
{
    if (!BoatAccess::allows(context.screen, CrewPermission::ConfigurationUpdate))
        return nullptr;
    QPushButton* button = financeActionButton(
        QStringLiteral("setAnnualTargetButton"),
        financeSignIcon(FinanceSign::Calendar, 18, AppTheme::current().scheme.primary),
        pickText(context.language, "Ρύθμιση ετήσιου στόχου", "Set annual target"), parent);
    BoatFinancesScreen* screen = context.screen;
    // The number and year are copied now; a change of year rebuilds the page and with it this
    // button, so they match what is shown.
    const qint64 days = context.figures.target.targetDays;
    const int year = context.selection.year;
    QObject::connect(button, &QPushButton::clicked, screen,
                     [screen, days, year] { screen->editAnnualTarget(days, year); });
    return button;
}

QPushButton* registryDateButton(const FinancePageContext& context, QWidget* parent)
{
    if (!BoatAccess::allows(context.screen, CrewPermission::ConfigurationUpdate))
        return nullptr;
    QPushButton* button = financeActionButton(
        QStringLiteral("enterRegistryDateButton"),
        financeSignIcon(FinanceSign::Calendar, 18, AppTheme::current().scheme.primary),
        pickText(context.language, "Συμπλήρωση τώρα", "Enter date now"), parent);
    BoatFinancesScreen* screen = context.screen;
    QObject::connect(button, &QPushButton::clicked, screen, [screen] { screen->openRegistrySettings(); });
    return button;
}

QPushButton* linkBoatButton(BoatFinancesScreen* screen, const QString& language, QWidget* parent)
{
    QPushButton* button = financeActionButton(
        QStringLiteral("linkBoatButton"),
        financeActionIcon(FinanceActionSign::Link, 18, AppTheme::current().scheme.primary),
        pickText(language, "Σύνδεση σκάφους με την εταιρεία", "Link a boat to this company"), parent);
    QObject::connect(button, &QPushButton::clicked, screen, [screen] { screen->linkBoatToSelectedCompany(); });
    return button;
}

QCoro::Task<> BoatFinancesReports::sendFinanceReport(QString section, QString boatName, std::vector<QStringList> rows)
{
    BoatFinancesScreen* const screen = m_screen;
    // The rows and the year both belong to the selection at the click, as this runs without a wait
    // up to the dialog.
    QCoro::Task<> dialog = FinanceReportDialog::open(
        screen, {std::move(section), std::move(boatName), screen->selection().year, std::move(rows)},
        screen->language());
    co_await std::move(dialog);
}

QCoro::Task<> BoatFinancesReports::editAnnualTarget(qint64 daysInForce, int year)
{
    BoatFinancesScreen* const screen = m_screen;
    if (!screen->selection().boatId)
        co_return;
    ScreenGuard guard(screen);
    // Kept before the dialog opens, so the target is saved for the boat it was asked for even if
    // the selection changes meanwhile.
    const qint64 boatId = *screen->selection().boatId;
    QCoro::Task<std::optional<int>> asking = AnnualTargetDialog::ask(screen, int(daysInForce), year,
                                                                     screen->language());
    const std::optional<int> days = co_await std::move(asking);
    // No value means the dialog gave no number. A 0 is a value and goes on to be saved, since the
    // test is on the optional and not on the number.
    if (!days || !guard.ok())
        co_return;
    QCoro::Task<bool> saving = awaitChangeOrShowError(
        screen,
        BoatFinanceRecords::saveAnnualCharterTargetForYear(AccountDatabaseContext::of(screen), boatId, year, *days));
    co_await std::move(saving);
}

QCoro::Task<> BoatFinancesReports::linkBoatToSelectedCompany()
{
    BoatFinancesScreen* const screen = m_screen;
    if (screen->data().boats.empty())
        co_return;
    ScreenGuard guard(screen);
    QStringList names;
    std::vector<qint64> ids;
    // Both lists are filled in the same order, so the row chosen in the dialog is also the index
    // of the id: with ids 4, 9 and 12, row 1 gives 9. They are copies, so a reload while the
    // dialog is open does not shift them.
    for (const Boat& boat : screen->data().boats) {
        names << boat.name();
        ids.push_back(*boat.id());
    }
    QCoro::Task<std::optional<int>> choosing = Dialogs::choose(
        screen, pickText(screen->language(), "Επιλογή σκάφους για σύνδεση", "Choose a boat to link"), names);
    const std::optional<int> chosen = co_await std::move(choosing);
    if (!chosen || !guard.ok())
        co_return;
    // Nothing is written here; the link itself is left to the set-up form.
    QCoro::Task<> setup = openBoatSetup(ids[std::size_t(*chosen)]);
    co_await std::move(setup);
}

QCoro::Task<> BoatFinancesReports::openRegistrySettings()
{
    BoatFinancesScreen* const screen = m_screen;
    if (!screen->selection().boatId)
        co_return;
    QCoro::Task<> setup = openBoatSetup(*screen->selection().boatId);
    co_await std::move(setup);
}

QCoro::Task<> BoatFinancesReports::openBoatSetup(qint64 boatId)
{
    BoatFinancesScreen* const screen = m_screen;
    ScreenGuard guard(screen);
    const BoatSetupRequest request{
        .language = screen->language(), .isEditing = true, .boatId = boatId, .returnBoatId = true};
    try {
        QCoro::Task<QVariant> page = RootNavigator::of(screen).pushNamed(QLatin1String(routes::kBoatSetup),
                                                                         request.toMap());
        co_await std::move(page);
    } catch (const std::exception& error) {
        // The page may have gone while the form was open, so the error is shown only if it is
        // still there to carry the bar.
        if (guard.ok())
            TransientBar::showError(screen, error);
    }
}

} // namespace pelorin
