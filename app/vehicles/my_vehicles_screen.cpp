/*
 * Runs the screen that lists the account's vehicles and starts their adding, editing, deletion and
 * opening. load reads companies and vehicles into the members, and build makes the cards from
 * them; the list page holds both as callbacks. The user's actions are coroutines that wait for a
 * dialog, the database or another page. A ScreenGuard made before the first wait tells them
 * afterwards whether they may still use the screen.
 */
#include "app/vehicles/my_vehicles_screen.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/corner_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/my_vehicles_cards.h"
#include "app/vehicles/vehicle_dialog.h"
#include "app/vehicles/vehicle_icons.h"
#include "app/vehicles/vehicle_obligation_flow.h"
#include "app/vehicles/vehicle_change_finish.h"
#include "app/vehicles/vehicle_records.h"
#include "app/vehicles/vehicle_rules.h"
#include "app/vehicles/vehicle_service_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kVehiclesMaxWidth = 900;
constexpr int kVehiclesPadding = 16;
// Free room under the last card, so the floating button covers none.
constexpr int kVehiclesFabRoom = 96;

} // namespace

MyVehiclesScreen::MyVehiclesScreen(QWidget* parent)
    : QWidget(parent), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("myVehiclesScreen"));
    // The page gets the address of m_language, not a copy, so it works on the same string that
    // text() reads.
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("vehiclesList"), kVehiclesMaxWidth,
         QMargins(kVehiclesPadding, kVehiclesPadding, kVehiclesPadding, kVehiclesPadding)},
        [this] { build(); }, [this] { return load(); },
        RecordsScope{&AccountDatabase::instance(),
                     std::nullopt,
                     {QStringLiteral("personal_vehicles"), QStringLiteral("owner_companies")}});
    // Made before the first build(), which styles and places it.
    m_addButton = new QPushButton(this);
    keepInCorner(m_addButton, 16);
    m_addButton->setObjectName(QStringLiteral("addVehicleButton"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    connect(m_addButton, &QPushButton::clicked, this, [this] { editVehicle(); });
    // Builds once before any record is read, so the title and the add button are there from the
    // start. load() is not awaited: a QCoro task starts at the call and runs on after its handle
    // is dropped.
    build();
    load();
}

QWidget* MyVehiclesScreen::fromRoute(const QVariant&)
{
    return new MyVehiclesScreen;
}

bool MyVehiclesScreen::isLoading() const
{
    return m_page->isLoading();
}

QString MyVehiclesScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

QCoro::Task<> MyVehiclesScreen::load()
{
    QCoro::Task<bool> reading = m_page->read(VehicleRecords::list(AccountDatabase::instance()),
                                             [this](VehicleRecords::Listing listing) {
        // Both lists are replaced together, so the cards look up owners among the companies read
        // with their vehicles.
        m_companies = std::move(listing.companies);
        m_vehicles = std::move(listing.vehicles);
    });
    co_await std::move(reading);
}

void MyVehiclesScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(text("Τα Οχήματά μου", "My Vehicles"));
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    const bool content = m_page->showsContent();
    // Until the page shows content neither branch runs: an empty m_vehicles may then just mean
    // that nothing was read yet, and the invitation to add a first vehicle would be wrong.
    if (content && m_vehicles.empty()) {
        QLabel* empty = plainLabel(text("Πρόσθεσε το πρώτο σου όχημα ή Jet Ski.", "Add your first vehicle or Jet Ski."),
                                   16, 400, theme.scheme.onSurfaceVariant, page);
        empty->setObjectName(QStringLiteral("vehiclesEmptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        column->addStretch(1);
        column->addWidget(empty);
        column->addStretch(1);
    } else if (content) {
        // The callbacks hold their own copy of the vehicle, because load() replaces m_vehicles and
        // a reference into it would dangle.
        for (const PersonalVehicle& vehicle : m_vehicles) {
            auto* card = new VehicleCard(
                vehicle, m_companies, m_language, [this, vehicle] { editVehicle(vehicle); },
                [this, vehicle] { deleteVehicle(vehicle); }, page);
            connect(card, &QAbstractButton::clicked, this, [this, vehicle] { openVehicle(vehicle); });
            column->addWidget(card);
        }
        column->addSpacing(kVehiclesFabRoom);
        // Takes up the spare height, so a few cards stay at the top instead of spreading out.
        column->addStretch(1);
    }

    // Done at each build, since the wording follows the language and the icon's colour the theme.
    // Placing comes after, once the button has its new text.
    styleCornerButton(m_addButton, text("Όχημα", "Vehicle"),
                      vehicleSignIcon(VehicleSign::Add, 20, theme.scheme.onPrimaryContainer));
    placeInCorner(m_addButton, 16);
}

// The vehicle is taken by value: a coroutine keeps its parameters across waits, while a reference
// could outlive the caller's object. deleteVehicle and openVehicle do the same.
QCoro::Task<> MyVehiclesScreen::editVehicle(std::optional<PersonalVehicle> vehicle)
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<VehicleForm>> asking = VehicleDialog::ask(this, vehicle, m_companies, m_language);
    const std::optional<VehicleForm> form = co_await std::move(asking);
    if (!form || !guard.ok())
        co_return;
    // The dialog closes only on a form these values accept.
    const std::optional<Row> values = vehicleValues(*form);
    if (!values)
        co_return;
    // No id means a new vehicle, so one save call serves both adding and editing.
    const std::optional<qint64> id = vehicle ? std::optional<qint64>(vehicle->id) : std::nullopt;
    // The lambda captures nothing and gets its values as parameters on purpose. Parameters are
    // copied into the coroutine's frame, while captures live in the lambda object, a temporary
    // that is gone at the end of this statement, though the saving may still be waiting.
    QCoro::Task<bool> changing = awaitChangeOrShowError(this, [](std::optional<qint64> key, Row row) -> QCoro::Task<> {
        QCoro::Task<qint64> saving = VehicleRecords::saveVehicle(AccountDatabase::instance(), key, std::move(row));
        co_await std::move(saving);
    }(id, *values));
    if (!co_await std::move(changing))
        co_return;
    // Reached only when the save succeeded. The reload is handed over as a callback, for the
    // finishing step to run.
    QCoro::Task<> finishing = finishVehicleChange(this, m_language, [this] { return load(); });
    co_await std::move(finishing);
}

QCoro::Task<> MyVehiclesScreen::deleteVehicle(PersonalVehicle vehicle)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(this, text("Επιβεβαίωση διαγραφής", "Confirm deletion"),
                                                text("Θα διαγραφούν και το ιστορικό service και οι υποχρεώσεις.",
                                                     "All service history and obligations will also be deleted."),
                                                text("Διαγραφή", "Delete"), text("Ακύρωση", "Cancel"),
                                                ConfirmStyle::Destructive);
    // The guard is asked second, after the wait, because the screen may have closed while the
    // question stood open.
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    // A copy, so the removal and its messages keep one language whatever happens to m_language
    // during the wait.
    const QString language = m_language;
    try {
        QCoro::Task<VehicleChangeOutcome> removing = VehicleObligationFlow::removeVehicle(
            vehicle.id, language, VehicleObligationFlow::reloadOf(this));
        // A failure inside the task is thrown again at this co_await, so the wait has to stand
        // within the try.
        const VehicleChangeOutcome outcome = co_await std::move(removing);
        // The removal is over by now; a screen that has closed only goes without the messages.
        if (!guard.ok())
            co_return;
        if (!outcome.backedUp)
            TransientBar::show(this, vehicleBackupFailedText(language));
        if (outcome.calendarError)
            TransientBar::show(this, *outcome.calendarError);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error, language));
    }
}

QCoro::Task<> MyVehiclesScreen::openVehicle(PersonalVehicle vehicle)
{
    ScreenGuard guard(this);
    // The wait lasts until the pushed page closes. Its result is not read, so the list below
    // reloads whether or not anything changed there.
    QCoro::Task<QVariant> shown = RootNavigator::of(this).push(new VehicleServicePage(vehicle, m_language));
    co_await std::move(shown);
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

} // namespace pelorin
