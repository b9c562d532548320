/*
 * Makes a services tab and ties its signals to the card actions that run over the maintenance
 * screen. A click travels as a service key: the tab emits it, a coroutine looks the planned
 * service up in that tab, and the chosen action receives the row with a context made from the
 * host. In the other direction the holder drives the tab through the two callbacks of the returned
 * page, one for refresh ticks and one for equipment identities.
 */
#include "app/equipment_services/services_tab_page.h"

#include "app/equipment_services/service_card_actions.h"
#include "app/equipment_services/service_extra_actions.h"
#include "app/equipment_services/service_history_actions.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"

#include <QPointer>

namespace pelorin {

namespace {

using ServicesCardAction = QCoro::Task<bool> (*)(QWidget*, ServiceCardContext, PlannedService);

// BATTERY on a card, in the shape of the other card actions.
QCoro::Task<bool> servicesBatteryAction(QWidget* parent, ServiceCardContext context, PlannedService service)
{
    // Dereferences the context's database, so the context has to hold one when the action starts.
    return ServiceExtraActions::editBatteryMetadata(parent, *context.database, context.boatId, context.language,
                                                    std::move(service));
}

ServiceCardContext servicesCardContext(const EquipmentTabHost& host)
{
    return ServiceCardContext::forScreen(host.screen, host.boatId, host.boatName, host.language);
}

// Runs a card's action on the planned service the tab shows under key; what it stores reaches
// the tabs as a records change.
QCoro::Task<> runServicesCardAction(QPointer<ServicesTab> tab, EquipmentTabHost host, ServicesCardAction action,
                                    QString key)
{
    // Tab, host and key are taken by value, so the coroutine keeps its own copies after the
    // signal's arguments are gone.
    QPointer<QWidget> screen(host.screen);
    if (!tab || !screen)
        co_return;
    // The row is looked up at the click, so the action works on what the tab holds now. A key that
    // a reload has removed finds nothing and the click ends here.
    std::optional<PlannedService> service = tab->plannedService(key);
    if (!service)
        co_return;
    QCoro::Task<bool> acting = action(screen, servicesCardContext(host), std::move(*service));
    // The result is dropped, and neither tab nor screen is touched after the wait, so either may
    // be gone by then.
    co_await std::move(acting);
}

// A card's HISTORY: the list of one service, where its entries are corrected and deleted.
QCoro::Task<> showServicesHistory(const EquipmentTabHost& host, QString key, QString name)
{
    // Not a coroutine itself: it hands on the task it gets, and host is read only during this
    // call.
    return ServiceHistoryActions::showServiceHistory(host.screen, servicesCardContext(host), std::move(key),
                                                     std::move(name));
}

// NEW SERVICE below a tab: a service of the user's own on one of that tab's destinations.
QCoro::Task<> addServicesCustom(EquipmentTabHost host, ServicesTabKind kind)
{
    // The identities are asked for at each click, so the dialog starts from the current ones and
    // not from those the tab was made with.
    QCoro::Task<bool> adding = ServiceExtraActions::addCustomService(
        host.screen, AccountDatabaseContext::of(host.screen), host.boatId, host.language, ServicesTab::categories(kind),
        host.equipmentIdentities());
    co_await std::move(adding);
}

} // namespace

EquipmentTabPage ServicesTabPage::make(ServicesTabKind kind, const EquipmentTabHost& host)
{
    ServicesTabHost tabHost{host.equipmentSummary, host.openEquipmentSettings, host.engineHeader};
    auto* tab = new ServicesTab(kind, host.boatId, host.language, std::move(tabHost), host.screen);
    QObject::connect(tab, &ServicesTab::readAgainRequested, tab, host.bumpRefreshTick);
    tab->setEquipmentIdentities(host.equipmentIdentities());
    // Adapts an action to a slot that takes a key. The raw tab pointer holds because tab is also
    // the context object of these connections, which end with it; the coroutine then guards it
    // with a QPointer.
    const auto onCard = [tab, host](ServicesCardAction action) {
        return [tab, host, action](const QString& key) { runServicesCardAction(tab, host, action, key); };
    };
    QObject::connect(tab, &ServicesTab::recordRequested, tab, onCard(&ServiceCardActions::recordService));
    QObject::connect(tab, &ServicesTab::intervalRequested, tab, onCard(&ServiceCardActions::editServiceInterval));
    QObject::connect(tab, &ServicesTab::deleteRequested, tab, onCard(&ServiceCardActions::deleteCustomService));
    QObject::connect(tab, &ServicesTab::batteryRequested, tab, onCard(&servicesBatteryAction));
    QObject::connect(tab, &ServicesTab::historyRequested, tab,
                     [host](const QString& key, const QString& name) { showServicesHistory(host, key, name); });
    QObject::connect(tab, &ServicesTab::newServiceRequested, tab, [host, kind] { addServicesCustom(host, kind); });
    // An explicitly hidden child stays hidden when its parent is shown, so the tab waits until it
    // is shown itself.
    tab->hide();
    // The callbacks may outlive the tab; the QPointer then reads null and they do nothing.
    const QPointer<ServicesTab> page(tab);
    return EquipmentTabPage{tab,
                            [page](int tick) {
        if (page)
            page->readForTick(tick);
                            },
                            [page](const JsonValue& identities) {
        if (page)
            page->setEquipmentIdentities(identities);
    }};
}

void ServicesTabPage::contribute()
{
    // Only factories are registered here; a tab is created when one is called with a host.
    EquipmentTabTable::instance().add(
        {EquipmentTab::Engines, [](const EquipmentTabHost& host) { return make(ServicesTabKind::Engines, host); }});
    EquipmentTabTable::instance().add(
        {EquipmentTab::Service, [](const EquipmentTabHost& host) { return make(ServicesTabKind::Service, host); }});
}

} // namespace pelorin
