/*
 * Shows the APA ledger of one charter as a page, and decides whether that page may open at all.
 * The static open() is the way in from the finance page: it checks the row and the rights, gathers
 * the panel's inputs, pushes the screen and waits until it closes. The screen keeps those inputs,
 * because every theme change replaces the panel with a new one built from them.
 */
#include "app/charters/charter_apa_screen.h"

#include "app/boats/boat_access.h"
#include "app/charters/charter_page.h"
#include "app/charters/charter_summary.h"
#include "app/finance/boat_finances_data.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"

#include <QVBoxLayout>

namespace pelorin {

CharterApaScreen::CharterApaScreen(AccountDatabase& records, const QString& boatName, CharterApaPanel::Inputs inputs,
                                   QWidget* parent)
    : QWidget(parent), m_records(records), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("charterApaScreen"));
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(boatName.isEmpty() ? QStringLiteral("APA") : QStringLiteral("APA · ") + boatName);
    m_list = frame.list;
    m_list->setObjectName(QStringLiteral("charterApaList"));
    buildPanel();
    m_list->column()->addStretch(1);
    // The panel's colours follow the theme; the ledger is read again with it.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        // The old panel leaves the layout first, so that the new one can take index 0 above the
        // stretch. deleteLater puts off its destruction until control is back in the event loop.
        m_list->column()->removeWidget(m_panel);
        m_panel->deleteLater();
        buildPanel();
    });
}

void CharterApaScreen::buildPanel()
{
    m_panel = new CharterApaPanel(m_records, m_inputs);
    m_list->column()->insertWidget(0, m_panel);
}

QCoro::Task<> CharterApaScreen::open(CharterPage* screen, Row row)
{
    const CharterSummary charter = CharterSummary::fromRow(row);
    if (charter.uuid.isEmpty())
        co_return;
    QWidget* widget = screen->pageWidget();
    AccountDatabase& records = AccountDatabaseContext::of(widget);
    if (records.sharedProjection() || !BoatAccess::allows(widget, CrewPermission::FinancesRead))
        co_return;
    QString boatName;
    for (const Boat& boat : screen->data().boats) {
        // A charter without a boat, or with one not in the list, leaves the name empty and the
        // title plain "APA".
        if (charter.boatId && boat.id() == *charter.boatId) {
            boatName = boat.name();
            break;
        }
    }
    CharterApaPanel::Inputs inputs{charter.uuid, charter.customerName, QString(), screen->language(),
                                   BoatAccess::allows(widget, CrewPermission::FinancesUpdate)};
    QCoro::Task<QVariant> page = RootNavigator::of(widget).push(
        new CharterApaScreen(records, boatName, std::move(inputs)));
    // Finishes when the page closes, so a caller awaiting open() resumes only then.
    co_await std::move(page);
}

} // namespace pelorin
