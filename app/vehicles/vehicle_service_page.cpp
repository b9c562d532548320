/*
 * Shows one vehicle's particulars, obligations and service history, and carries out the changes
 * made from them. ListPage is given build() and load() as callbacks: load() reads the records into
 * the members, and build() draws from those members without reading anything itself. Each change
 * is a coroutine that asks in a dialog, checks that the page still stands, writes, and then has
 * the page reloaded. Service entries are written through VehicleRecords, while obligations go
 * through m_flow, whose outcome also covers the backup and the calendar.
 */
#include "app/vehicles/vehicle_service_page.h"

#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/corner_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/my_vehicles_cards.h"
#include "app/vehicles/vehicle_icons.h"
#include "app/vehicles/vehicle_obligation_dialog.h"
#include "app/vehicles/vehicle_page_cards.h"
#include "app/vehicles/vehicle_change_finish.h"
#include "app/vehicles/vehicle_records.h"
#include "app/vehicles/vehicle_rules.h"
#include "app/vehicles/vehicle_service_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kVehiclePageMaxWidth = 900;
constexpr int kVehiclePagePadding = 16;
// Blank space after the last entry, so that its card can be scrolled clear of the button floating
// in the corner.
constexpr int kVehiclePageFabRoom = 96;

} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// m_vehicleId and m_flow read m_vehicle, since the parameter has been moved from by then, so
// m_vehicle, m_vehicleId and m_language must stay declared before m_flow.
VehicleServicePage::VehicleServicePage(PersonalVehicle vehicle, QString language, QWidget* parent)
    : QWidget(parent), m_vehicle(std::move(vehicle)), m_vehicleId(m_vehicle.id), m_language(std::move(language)),
      m_flow(m_vehicleId, vehicleName(m_vehicle), m_language)
{
    setObjectName(QStringLiteral("vehicleServicePage"));
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("vehiclePageList"), kVehiclePageMaxWidth,
         QMargins(kVehiclePagePadding, kVehiclePagePadding, kVehiclePagePadding, kVehiclePagePadding), 12,
         ListPage::Follow::Theme},
        [this] { build(); }, [this] { return load(); },
        RecordsScope{&AccountDatabase::instance(),
                     std::nullopt,
                     {QStringLiteral("personal_vehicles"), QStringLiteral("personal_vehicle_services"),
                      QStringLiteral("personal_vehicle_obligations")}});
    m_addButton = new QPushButton(this);
    keepInCorner(m_addButton, 16);
    m_addButton->setObjectName(QStringLiteral("addServiceButton"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    connect(m_addButton, &QPushButton::clicked, this, [this] { edit(); });
    // The button gets its text, icon and place only in build(), so this first call must come after
    // the button is created and does not wait for the records.
    build();
    // The task is not awaited, as a constructor cannot suspend. A QCoro task starts at once and
    // goes on running after its handle is dropped.
    load();
}

bool VehicleServicePage::isLoading() const
{
    return m_page->isLoading();
}

QString VehicleServicePage::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

QCoro::Task<> VehicleServicePage::load()
{
    QCoro::Task<bool> reading = m_page->read(VehicleRecords::page(AccountDatabase::instance(), m_vehicleId),
                                             [this](VehicleRecords::Page page) {
        // A stored cost beyond the supported range fails the load rather than a wrong total.
        m_totalCents = vehicleCostTotalCents(page.services);
        // The total is worked out before any other member is replaced, so if that throws, the
        // previous vehicle, entries and total still belong together. When the result holds no
        // vehicle, the one already held stays.
        if (page.vehicle)
            m_vehicle = std::move(*page.vehicle);
        m_services = std::move(page.services);
        m_obligations = std::move(page.obligations);
    });
    // Obligations are passed on to the calendar only after a read that succeeded, so a failed load
    // does not sync from an old list.
    if (co_await std::move(reading) && !m_page->hasFailed())
        VehicleObligationFlow::syncExisting(m_flow, m_obligations);
}

// The title and the button are set on every call, but the cards only when the page has content to
// show.
void VehicleServicePage::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(vehicleName(m_vehicle));
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (m_page->showsContent()) {
        // The reading shown is derived from the vehicle and its entries. It goes on a copy, so
        // m_vehicle keeps its stored reading for the next calculation and for the service dialog.
        PersonalVehicle particulars = m_vehicle;
        particulars.reading = vehicleCurrentReading(m_vehicle, m_services);
        column->addWidget(vehicleParticularsCard(particulars, m_language, page));
        // The first callback passes no obligation, which makes editObligation() start a new one.
        // The other two receive a reference, but the coroutines take their parameter by value, so
        // the record outlives the list it came from.
        column->addWidget(vehicleObligationsCard(
            m_obligations, m_language,
            {[this] { editObligation(); },
             [this](const VehicleObligationRecord& obligation) { editObligation(obligation); },
             [this](const VehicleObligationRecord& obligation) { removeObligation(obligation); }},
            page));
        QLabel* heading = plainLabel(text("Ιστορικό service · Σύνολο: ", "Service history · Total: ")
                                         + Money::fromCents(m_totalCents).text(),
                                     17, 700, theme.scheme.onSurface, page);
        heading->setObjectName(QStringLiteral("serviceTotalHeading"));
        heading->setWordWrap(true);
        column->addSpacing(4);
        column->addWidget(heading);
        if (m_services.empty()) {
            column->addWidget(ListPage::emptyText(text("Δεν υπάρχουν καταχωρίσεις.", "No entries."),
                                                  QStringLiteral("noServicesText"), page));
        }
        // Each callback holds its own copy of the entry, because load() replaces m_services and a
        // reference into it would then dangle.
        for (const VehicleService& entry : m_services)
            column->addWidget(vehicleServiceCard(
                entry, m_language, [this, entry] { edit(entry); }, [this, entry] { remove(entry); }, page));
        column->addSpacing(kVehiclePageFabRoom);
        column->addStretch(1);
    }

    styleCornerButton(m_addButton, text("Νέα καταχώριση", "New entry"),
                      vehicleSignIcon(VehicleSign::Add, 20, theme.scheme.onPrimaryContainer));
    // Placed after styling, since the new text and icon can change the button's size.
    placeInCorner(m_addButton, 16);
}

// Without an entry the id stays empty and a new one is saved; with one, its id names the row to
// change.
QCoro::Task<> VehicleServicePage::edit(std::optional<VehicleService> entry)
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<Row>> asking = VehicleServiceDialog::ask(this, m_vehicle, entry, m_language);
    const std::optional<Row> values = co_await std::move(asking);
    // The page can be closed while the dialog is open, so the guard is checked before this or its
    // members are used again.
    if (!values || !guard.ok())
        co_return;
    const std::optional<qint64> id = entry ? std::optional<qint64>(entry->id) : std::nullopt;
    QCoro::Task<bool> changing = awaitChangeOrShowError(
        this, VehicleRecords::saveService(AccountDatabase::instance(), id, m_vehicleId, *values));
    // A change that did not go through ends here, with no reload.
    if (!co_await std::move(changing))
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// The entry is taken by value because the coroutine suspends at the question, and the card that
// started it may be gone by the time it resumes.
QCoro::Task<> VehicleServicePage::remove(VehicleService entry)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(this, text("Διαγραφή καταχώρισης;", "Delete entry?"), QString(),
                                                text("Διαγραφή", "Delete"), text("Ακύρωση", "Cancel"),
                                                ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    QCoro::Task<bool> changing = awaitChangeOrShowError(
        this, VehicleRecords::removeService(AccountDatabase::instance(), entry.id, m_vehicleId));
    if (!co_await std::move(changing))
        co_return;
    // Unlike edit(), this does not call load() itself but hands it over as a callback for the
    // finishing step to run.
    QCoro::Task<> finishing = finishVehicleChange(this, m_language, [this] { return load(); });
    co_await std::move(finishing);
}

// Both notices concern what follows the change: the callers get here only when the save or removal
// returned without throwing. They are independent, so one outcome can show both, the backup's
// first.
void VehicleServicePage::report(const VehicleChangeOutcome& outcome)
{
    if (!outcome.backedUp)
        TransientBar::show(this, vehicleBackupFailedText(m_language));
    if (outcome.calendarError)
        TransientBar::show(this, *outcome.calendarError);
}

QCoro::Task<> VehicleServicePage::editObligation(std::optional<VehicleObligationRecord> obligation)
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<VehicleObligation>> asking = VehicleObligationDialog::ask(this, obligation, m_language);
    const std::optional<VehicleObligation> values = co_await std::move(asking);
    if (!values || !guard.ok())
        co_return;
    const std::optional<qint64> id = obligation ? std::optional<qint64>(obligation->id) : std::nullopt;
    // The save may still be running when the page is closed. It is therefore called on a copy held
    // by this coroutine, not on the member, which is destroyed with the page.
    const VehicleObligationFlow flow = m_flow;
    const QString language = m_language;
    try {
        // The reload is passed into the save, so no load() follows here.
        QCoro::Task<VehicleChangeOutcome> saving = flow.save(id, *values, VehicleObligationFlow::reloadOf(this));
        const VehicleChangeOutcome outcome = co_await std::move(saving);
        if (guard.ok())
            report(outcome);
    } catch (const std::exception& error) {
        // An error that arrives after the page has closed is dropped, as there is nowhere left to
        // show it.
        if (guard.ok())
            TransientBar::show(this, errorText(error, language));
    }
}

// Follows the same course as editObligation() after a confirmation, but gives the flow the whole
// record rather than just its id.
QCoro::Task<> VehicleServicePage::removeObligation(VehicleObligationRecord obligation)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(this, text("Διαγραφή υποχρέωσης;", "Delete obligation?"), QString(),
                                                text("Διαγραφή", "Delete"), text("Ακύρωση", "Cancel"),
                                                ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    // Copied for the same reason as in editObligation(): the removal can outlast the page.
    const VehicleObligationFlow flow = m_flow;
    const QString language = m_language;
    try {
        QCoro::Task<VehicleChangeOutcome> removing = flow.remove(obligation, VehicleObligationFlow::reloadOf(this));
        const VehicleChangeOutcome outcome = co_await std::move(removing);
        if (guard.ok())
            report(outcome);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error, language));
    }
}

} // namespace pelorin
