/*
 * Shows and edits a boat's configuration: its counts of engines, generators, tenders and
 * outboards, its system switches and the details of each unit. The page is drawn from m_config,
 * which load fills and buildList turns into cards after a change. Counts and system switches stay
 * in memory until save writes them, while presence switches and equipment details are written at
 * once. The member coroutines ask their ScreenGuard after a wait before they touch the page, and
 * the update right is asked again when a write or an editor starts.
 */
#include "app/equipment_services/boat_config_screen.h"

#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_records.h"
#include "app/boats/boat_route_names.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/equipment_services/config_card.h"
#include "app/equipment_services/equipment_identity_dialog.h"
#include "app/equipment_services/equipment_keys.h"
#include "app/equipment_services/equipment_unit.h"
#include "app/equipment_services/service_records.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kConfigIndent = 24;
const QColor kConfigSavedColor(0x2E, 0x7D, 0x32);

// A system switch: its flag, title and subtitle in Greek and English.
struct ConfigFlagRow {
    EquipmentFlags::Flag flag;
    const char* titleEl;
    const char* titleEn;
    const char* subtitleEl;
    const char* subtitleEn;
};

// The first five are the other systems, the rest the hydraulics and deck systems.
const ConfigFlagRow kConfigFlagRows[] = {
    {EquipmentFlags::Watermaker, "Αφαλάτωση (Watermaker)", "Watermaker", "Έχει σύστημα αφαλάτωσης νερού",
     "Has watermaker system"},
    {EquipmentFlags::AirConditioning, "Κλιματισμός (A/C)", "Air Conditioning", "Έχει σύστημα κλιματισμού",
     "Has air conditioning"},
    {EquipmentFlags::BowThruster, "Πρωραίο Propeller (Bow Thruster)", "Bow Thruster", "Έχει πρωραίο propeller ελιγμών",
     "Has bow thruster"},
    {EquipmentFlags::AnchorWindlass, "Εργάτης Άγκυρας (Windlass)", "Anchor Windlass", "Έχει σύστημα ανέλκυσης άγκυρας",
     "Has anchor windlass system"},
    {EquipmentFlags::SternThruster, "Πρυμναίο Propeller (Stern Thruster)", "Stern Thruster",
     "Έχει πρυμναίο propeller ελιγμών", "Has stern thruster"},
    {EquipmentFlags::HydraulicGangway, "Υδραυλική Πασαρέλα", "Hydraulic Gangway", "Hydraulic Gangway",
     "Hydraulic Gangway"},
    {EquipmentFlags::HydraulicPlatform, "Υδραυλική Πλατφόρμα Μπάνιου / Tender", "Hydraulic Swim / Tender Platform",
     "Hydraulic Swim / Tender Platform", "Hydraulic Swim / Tender Platform"},
    {EquipmentFlags::TenderCrane, "Γερανός Tender", "Tender Crane", "Tender Crane", "Tender Crane"},
    {EquipmentFlags::TenderDavits, "Βραχίονες Ανύψωσης Tender (Davits)", "Tender Davits", "Tender Davits",
     "Tender Davits"},
    {EquipmentFlags::HydraulicPowerUnit, "Υδραυλική Μονάδα (Power Unit)", "Hydraulic Power Unit",
     "Hydraulic Power Unit", "Hydraulic Power Unit"},
    {EquipmentFlags::HydraulicSteering, "Υδραυλικό Τιμόνι", "Hydraulic Steering", "Hydraulic Steering",
     "Hydraulic Steering"},
    {EquipmentFlags::TrimTabs, "Υδραυλικά Πτερύγια Διαγωγής (Trim Tabs)", "Hydraulic Trim Tabs", "Hydraulic Trim Tabs",
     "Hydraulic Trim Tabs"},
    {EquipmentFlags::Stabilizers, "Σταθεροποιητές", "Stabilizers", "Stabilizers", "Stabilizers"},
    {EquipmentFlags::HydraulicWindlasses, "Υδραυλικοί Εργάτες / Βαρούλκα", "Hydraulic Windlasses / Winches",
     "Hydraulic Windlasses / Winches", "Hydraulic Windlasses / Winches"},
    {EquipmentFlags::PoweredWinches, "Ηλεκτρικά ή Υδραυλικά Βίντσια Ιστίων", "Powered Sailing Winches",
     "Powered Sailing Winches", "Powered Sailing Winches"},
    {EquipmentFlags::TenderGarageDoor, "Μηχανισμός Πόρτας Γκαράζ Tender", "Tender Garage Door", "Tender Garage Door",
     "Tender Garage Door"},
    {EquipmentFlags::FoldingBalconies, "Αναδιπλούμενα Μπαλκόνια / Πλευρικές Πλατφόρμες",
     "Folding Balconies / Side Platforms", "Folding Balconies / Side Platforms", "Folding Balconies / Side Platforms"},
};
// Index of the first row under the hydraulics title. buildList places that title by position, so
// adding, removing or moving a row among the first five means changing this number too.
constexpr int kConfigOtherSystems = 5;

// Places a widget in the column, indented when it belongs to the unit above it.
void configAdd(QVBoxLayout* column, QWidget* widget, bool indented)
{
    if (!indented) {
        column->addWidget(widget);
        return;
    }
    // A wrapping widget rather than a nested layout: the list's clear() deletes widgets only.
    auto* indent = new QWidget(widget->parentWidget());
    auto* row = new QHBoxLayout(indent);
    row->setContentsMargins(kConfigIndent, 0, 0, 0);
    // The layout makes the widget a child of the wrapper, so deleting the wrapper takes the widget
    // with it.
    row->addWidget(widget);
    column->addWidget(indent);
}

QFrame* configPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setProperty("card", true);
    return panel;
}

} // namespace

// Builds the fixed parts once: the bar with its save button and busy sign, then a stack of three
// pages for loading, error and list. The order of the first two matters, since buildBody picks
// them by index. All these widgets must exist before buildBar and buildBody are first called, as
// both use them without a check; only m_saveButton may be missing.
BoatConfigScreen::BoatConfigScreen(qint64 boatId, QString boatName, QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language))
{
    setObjectName(QStringLiteral("boatConfigScreen"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new NauticalAppBar(this);
    m_saveAction = new QToolButton(m_bar);
    m_saveAction->setObjectName(QStringLiteral("saveAction"));
    m_saveAction->setToolTip(pickText(m_language, "Αποθήκευση", "Save"));
    // The button shows an icon and no text, so the tooltip also serves as the name a screen reader
    // speaks.
    m_saveAction->setAccessibleName(m_saveAction->toolTip());
    m_saveAction->setIcon(QIcon(configSavePixmap(24, Qt::white, devicePixelRatioF())));
    m_saveAction->setIconSize(QSize(24, 24));
    m_saveAction->setFixedSize(48, 48);
    m_saveAction->setAutoRaise(true);
    m_saveAction->setCursor(Qt::PointingHandCursor);
    m_saveAction->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 36); }"));
    // The returned task is dropped and the coroutine runs on without it. Nobody is left to receive
    // an exception, which is why save reports a failed write itself.
    connect(m_saveAction, &QToolButton::clicked, this, [this] { save(); });
    m_bar->addAction(m_saveAction);
    m_savingIndicator = new QProgressBar(m_bar);
    m_savingIndicator->setObjectName(QStringLiteral("savingIndicator"));
    // A range from 0 to 0 makes Qt show a moving busy sign instead of a percentage.
    m_savingIndicator->setRange(0, 0);
    m_savingIndicator->setTextVisible(false);
    m_savingIndicator->setFixedSize(32, 6);
    m_savingIndicator->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: rgba(255, 255, 255, 60); "
                                                    "border-radius: 3px; } QProgressBar::chunk { background: white; "
                                                    "border-radius: 3px; }"));
    m_bar->addAction(m_savingIndicator);
    layout->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    layout->addWidget(m_body, 1);

    // Index 0 of the stack, shown while a read is running.
    auto* loadingPage = new QWidget(m_body);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    auto* loadingIndicator = new QProgressBar(loadingPage);
    loadingIndicator->setObjectName(QStringLiteral("loadingIndicator"));
    loadingIndicator->setRange(0, 0);
    loadingIndicator->setTextVisible(false);
    loadingIndicator->setFixedSize(160, 6);
    loadingLayout->addWidget(loadingIndicator, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);

    // Index 1 of the stack, shown once a read has failed.
    auto* errorPage = new QWidget(m_body);
    auto* errorLayout = new QVBoxLayout(errorPage);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    errorLayout->addStretch(1);
    m_loadErrorText = new QLabel(errorPage);
    m_loadErrorText->setObjectName(QStringLiteral("loadError"));
    // Error messages are shown here, and characters such as "<" in them must not be taken for
    // markup.
    m_loadErrorText->setTextFormat(Qt::PlainText);
    m_loadErrorText->setWordWrap(true);
    m_loadErrorText->setAlignment(Qt::AlignCenter);
    QPalette errorPalette = m_loadErrorText->palette();
    errorPalette.setColor(QPalette::WindowText, theme.scheme.error);
    m_loadErrorText->setPalette(errorPalette);
    errorLayout->addWidget(m_loadErrorText);
    auto* retry = new QPushButton(buttonText(pickText(m_language, "Δοκίμασε ξανά", "Try again")), errorPage);
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    errorLayout->addSpacing(12);
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    m_body->addWidget(errorPage);

    m_list = new CentredList(720, QMargins(16, 16, 16, 24), m_body);
    m_list->setObjectName(QStringLiteral("configList"));
    m_body->addWidget(m_list);

    buildBar();
    buildBody();
    // The cards take their colours when built: a theme switch builds them again.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        // The rebuild draws from m_config, so counts and switches changed but not yet saved
        // survive a theme switch.
        buildBar();
        buildBody();
    });
    // Inside a shared boat the member's rights may change while the page is open: what may be
    // edited and saved follows them.
    new RecordsWatch(
        RecordsScope{nullptr, std::nullopt, {QString::fromLatin1(BoatDatabaseScope::kRightsNotice)}},
        [this] {
        // The bar shows or hides its save button, and the list redraws its switches, edit icons
        // and SAVE button to match the rights now held. Values already changed stay in m_config.
        buildBar();
        buildBody();
        },
        this);
    // Comes last because load redraws the bar and the body at once, before its first wait, and so
    // needs the finished page.
    load();
}

// Unpacks the map a named route carries into boat, name and language. The screen is returned
// without a parent, so the receiver has to take it over.
QWidget* BoatConfigScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new BoatConfigScreen(page.boatId, page.boatName, page.language);
}

QCoro::Task<> BoatConfigScreen::open(qint64 boatId, QString boatName, QString language)
{
    // The new screen has no parent of its own and is handed to the navigator. open then finishes
    // when the task that push returned does.
    QCoro::Task<QVariant> shown = RootNavigator::instance().push(
        new BoatConfigScreen(boatId, std::move(boatName), std::move(language)));
    co_await std::move(shown);
}

bool BoatConfigScreen::mayUpdate() const
{
    // Asked on each call and not kept in a member, so a click is judged by the rights held at that
    // moment and not by those the page was drawn with.
    return BoatAccess::allows(this, CrewPermission::ConfigurationUpdate);
}

// Reads the configuration, both on opening and from the retry button. m_loading is cleared only
// after a good read. After a failure it stays true, and that one flag keeps save from running and
// the list from being shown.
QCoro::Task<> BoatConfigScreen::load()
{
    ScreenGuard guard(this);
    m_loading = true;
    // Clearing the old error before the redraw brings the loading page back on a retry; otherwise
    // the error page would stay up during the new read.
    m_loadError.reset();
    buildBar();
    buildBody();
    try {
        QCoro::Task<BoatConfiguration> read = BoatConfiguration::load(AccountDatabaseContext::of(this), m_boatId);
        BoatConfiguration configuration = co_await std::move(read);
        // Members are touched from here on, so the guard is asked first: the page may have gone
        // during the wait.
        if (!guard.ok())
            co_return;
        // The configuration is stored before m_loading is cleared, and the redraw comes after
        // both, so the list is never built from a configuration that was not read.
        m_config = std::move(configuration);
        m_loading = false;
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // Saving stays off: defaults written over an unread configuration would lose it.
        m_loadError = pickText(m_language, "Οι ρυθμίσεις δεν φορτώθηκαν: ", "Could not load the settings: ")
            + errorText(error, m_language);
    }
    // Success and failure meet here: with m_loading cleared buildBody shows the list, otherwise
    // the error page.
    buildBar();
    buildBody();
}

// Writes m_config as a whole. Only the bar and the SAVE button change while it runs, so the list
// keeps its place. A failure leaves m_config as edited, and the user can try again.
QCoro::Task<> BoatConfigScreen::save()
{
    // Turns away a save before the configuration has been read, a second click while one is
    // running, and a click by a member whose right has gone since the button was drawn.
    if (m_loading || m_saving || !mayUpdate())
        co_return;
    ScreenGuard guard(this);
    // Set before the first wait, so a further click already finds it and the bar puts the busy
    // sign in place of the save button.
    m_saving = true;
    buildBar();
    // A member without the engine and fuel delete right may still save the configuration. The
    // answer is passed on to BoatConfiguration::save and does not stop the save here.
    const bool cleanEngineHours = BoatAccess::allows(this, CrewPermission::EngineFuelDelete);
    try {
        QCoro::Task<> write = BoatConfiguration::save(AccountDatabaseContext::of(this), m_boatId, m_config,
                                                      cleanEngineHours);
        co_await std::move(write);
        if (!guard.ok())
            co_return;
        // Cleared after success and failure alike; left set, it would block each later save on
        // this page.
        m_saving = false;
        buildBar();
        TransientBar::show(this, pickText(m_language, "Αποθηκεύτηκε!", "Saved!"), kConfigSavedColor);
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_saving = false;
        buildBar();
        TransientBar::showError(this, error);
    }
}

// Brings the title and the save controls in line with the current state without touching the list.
// It is called wherever the name, the rights, m_loading or m_saving change.
void BoatConfigScreen::buildBar()
{
    // A name read back after the boat details were edited wins over the one the page was opened
    // with.
    const QString name = m_renamedBoat.value_or(m_boatName);
    m_bar->setTitle(pickText(m_language, "Ρυθμίσεις ", "Settings ") + QLatin1Char('"') + name + QLatin1Char('"'));
    const bool canUpdate = mayUpdate();
    // Without the right the button is hidden. While loading, or after a failed read, it shows but
    // is disabled; while saving, the busy sign stands in for it.
    m_saveAction->setVisible(canUpdate && !m_saving);
    m_saveAction->setEnabled(!m_loading);
    m_savingIndicator->setVisible(m_saving);
    // The button at the foot of the list exists only after a list has been built for someone who
    // may update, hence the check.
    if (m_saveButton)
        m_saveButton->setEnabled(!m_saving);
}

void BoatConfigScreen::buildBody()
{
    if (m_loading) {
        // m_loading is true both during a read and after a failed one, so the error text decides:
        // page 1 when there is one, page 0 when there is none.
        m_body->setCurrentIndex(m_loadError ? 1 : 0);
        m_loadErrorText->setText(m_loadError.value_or(QString()));
        return;
    }
    buildList();
    m_body->setCurrentWidget(m_list);
}

// Clears the list and lays it out again from m_config, section by section. The counts, presences
// and flags decide which cards appear, which is why setCount, setFlag and setPresence end up here.
// Starters, alternators and batteries are indented under the unit they belong to.
void BoatConfigScreen::buildList()
{
    // The switches and selectors rebuild the list under the user's hand; keep the place.
    const int scrolled = m_list->verticalScrollBar()->value();
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(8);
    const bool canUpdate = mayUpdate();

    addBoatDetailsCard(column, canUpdate);

    addSectionTitle(column, QStringLiteral("⚙️"), pickText(m_language, "ΚΥΡΙΕΣ ΜΗΧΑΝΕΣ", "MAIN ENGINES"));
    addCountSelector(column, QStringLiteral("engineCount"),
                     pickText(m_language, "Αριθμός κύριων μηχανών", "Number of main engines"),
                     EquipmentKeys::minEngines, EquipmentKeys::maxEngines, m_config.engineCount, true,
                     &BoatConfiguration::engineCount);
    // A main engine gets its starter, alternator and battery cards outright; there are no presence
    // switches for them as there are for outboards.
    for (const EngineUnit& engine : EquipmentKeys::engineUnits(m_config.engineCount)) {
        addEquipmentCard(column, engine.key, false, canUpdate);
        addEquipmentCard(column, EquipmentKeys::starterKey(engine.key), true, canUpdate);
        addEquipmentCard(column, EquipmentKeys::alternatorKey(engine.key), true, canUpdate);
        addEquipmentCard(column, engine.batteryKey, true, canUpdate);
    }

    addSectionTitle(column, QStringLiteral("⚡"), pickText(m_language, "ΓΕΝΝΗΤΡΙΕΣ", "GENERATORS"));
    addCountSelector(column, QStringLiteral("generatorCount"),
                     pickText(m_language, "Αριθμός γεννητριών", "Number of generators"), 0,
                     EquipmentKeys::maxGenerators, m_config.generatorCount, true, &BoatConfiguration::generatorCount);
    // Units are numbered from 1: a count of 2 draws generators 1 and 2, a count of 0 leaves only
    // the selector.
    for (int n = 1; n <= m_config.generatorCount; ++n) {
        const QString key = EquipmentKeys::generatorKey(n);
        addEquipmentCard(column, key, false, canUpdate);
        addEquipmentCard(column, EquipmentKeys::starterKey(key), true, canUpdate);
        addEquipmentCard(column, EquipmentKeys::alternatorKey(key), true, canUpdate);
        addPresenceSwitch(column, key, QStringLiteral("battery"),
                          pickText(m_language, "Διαθέτει μπαταρία", "Has battery"), canUpdate);
        // The battery card appears only for a generator that has a battery, while the switch above
        // is drawn for each one, so that a battery can be added.
        if (m_config.generatorHasBattery(key))
            addEquipmentCard(column, EquipmentKeys::generatorBatteryKey(n), true, canUpdate);
    }

    addSectionTitle(column, QStringLiteral("🚤"), pickText(m_language, "TENDER & ΕΞΩΛΕΜΒΙΕΣ", "TENDERS & OUTBOARDS"));
    addCountSelector(column, QStringLiteral("tenderCount"), pickText(m_language, "Αριθμός Tender", "Number of tenders"),
                     0, EquipmentKeys::maxTenders, m_config.tenderCount, canUpdate, &BoatConfiguration::tenderCount);
    for (const QString& key : m_config.tenderKeys())
        addEquipmentCard(column, key, false, canUpdate);
    addCountSelector(column, QStringLiteral("outboardCount"),
                     pickText(m_language, "Αριθμός εξωλέμβιων Tender", "Number of tender outboards"), 0,
                     EquipmentKeys::maxOutboards, m_config.outboardCount, canUpdate, &BoatConfiguration::outboardCount);
    for (int n = 1; n <= m_config.outboardCount; ++n) {
        const QString key = EquipmentKeys::outboardKey(n);
        addEquipmentCard(column, key, false, canUpdate);
        // The three switches come before the cards they control, so switching a part on adds its
        // card below them and does not push the switches apart.
        addPresenceSwitch(column, key, QStringLiteral("starter"),
                          pickText(m_language, "Διαθέτει μίζα", "Has starter motor"), canUpdate);
        addPresenceSwitch(column, key, QStringLiteral("alternator"),
                          pickText(m_language, "Διαθέτει δυναμό / φόρτιση", "Has alternator / charging"), canUpdate);
        addPresenceSwitch(column, key, QStringLiteral("battery"),
                          pickText(m_language, "Διαθέτει μπαταρία", "Has battery"), canUpdate);
        if (m_config.present(key, QStringLiteral("battery")))
            addEquipmentCard(column, EquipmentKeys::outboardBatteryKey(n), true, canUpdate);
        if (m_config.present(key, QStringLiteral("starter")))
            addEquipmentCard(column, EquipmentKeys::starterKey(key), true, canUpdate);
        if (m_config.present(key, QStringLiteral("alternator")))
            addEquipmentCard(column, EquipmentKeys::alternatorKey(key), true, canUpdate);
    }

    addSectionTitle(column, QStringLiteral("🌊"), pickText(m_language, "ΑΛΛΑ ΣΥΣΤΗΜΑΤΑ", "OTHER SYSTEMS"));
    for (int i = 0; i < int(std::size(kConfigFlagRows)); ++i) {
        // The rows of both groups share one table and one loop; the second title slips in just
        // before row 5, the sixth.
        if (i == kConfigOtherSystems) {
            addSectionTitle(column, QStringLiteral("🔧"),
                            pickText(m_language, "ΥΔΡΑΥΛΙΚΑ & ΜΗΧΑΝΙΣΜΟΙ ΚΑΤΑΣΤΡΩΜΑΤΟΣ", "HYDRAULICS & DECK SYSTEMS"));
        }
        addFlagSwitch(column, i, canUpdate);
    }

    // The old button goes with the cleared list, and a viewer without the right gets no new one.
    // The pointer must therefore not go on naming it, since buildBar uses it when set.
    m_saveButton.clear();
    if (canUpdate) {
        column->addSpacing(16);
        auto* save = new QPushButton(buttonText(pickText(m_language, "ΑΠΟΘΗΚΕΥΣΗ", "SAVE")), m_list->widget());
        save->setObjectName(QStringLiteral("saveButton"));
        save->setIcon(QIcon(configSavePixmap(20, AppTheme::current().filledButton.foreground, devicePixelRatioF())));
        save->setMinimumHeight(48);
        // A theme switch or a change of rights can rebuild the list while a save is running, and
        // the new button must then start disabled like the old one.
        save->setEnabled(!m_saving);
        // The local button named save hides the method of that name, so the call needs this->.
        connect(save, &QPushButton::clicked, this, [this] { this->save(); });
        column->addWidget(save);
        m_saveButton = save;
    }
    column->addStretch(1);
    // Sizes the new content at once instead of at the next layout pass. A scroll bar clamps the
    // value it is given to its current range, so the place could be lost if it were set before the
    // content has its height.
    m_list->widget()->adjustSize();
    m_list->verticalScrollBar()->setValue(scrolled);
}

// Adds the card that leads to the boat's own editor. Without the update right it lacks the arrow
// but still takes clicks, and answers them with the view-only notice instead of staying silent.
void BoatConfigScreen::addBoatDetailsCard(QVBoxLayout* column, bool canUpdate)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new ConfigCard(m_list->widget());
    card->setObjectName(QStringLiteral("boatDetailsCard"));
    card->setLeading(nauticalPixmap(NauticalIcon::Sailing, 28, theme.scheme.primary, devicePixelRatioF()));
    QFont bold = card->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    card->setTitleFont(bold);
    card->setTitle(pickText(m_language, "Στοιχεία Σκάφους", "Boat Details"));
    card->setSubtitle(
        pickText(m_language, "Όνομα, τύπος, σημαία, νηολόγιο, MMSI, HIN", "Name, type, flag, registry, MMSI, HIN"));
    if (canUpdate)
        card->setTrailing(
            nauticalPixmap(NauticalIcon::ChevronRight, 24, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
    // The right is asked at the click. canUpdate dates from the moment the card was built and
    // serves only for its looks.
    connect(card, &ConfigCard::clicked, this, [this] {
        if (mayUpdate())
            editBoatDetails();
        else
            tellViewOnly();
    });
    column->addWidget(card);
}

void BoatConfigScreen::tellViewOnly()
{
    TransientBar::show(this,
                       pickText(m_language,
                                "Μόνο προβολή: η αλλαγή χρειάζεται το δικαίωμα «Ρυθμίσεις σκάφους: Επεξεργασία».",
                                "View only: changing this needs the “Boat settings: Edit” right."));
}

void BoatConfigScreen::addSectionTitle(QVBoxLayout* column, const QString& emoji, const QString& label)
{
    auto* title = new QLabel(m_list->widget());
    title->setTextFormat(Qt::RichText);
    // Rich text is used for the bold label beside the emoji. Both parts are escaped, which the "&"
    // in "TENDERS & OUTBOARDS" needs to come out as written.
    title->setText(emoji.toHtmlEscaped() + QStringLiteral(" <b>") + label.toHtmlEscaped() + QStringLiteral("</b>"));
    QFont font = title->font();
    font.setPixelSize(16);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().scheme.primary);
    title->setPalette(palette);
    column->addSpacing(12);
    column->addWidget(title);
}

// Draws a row of number buttons from first to last and marks current. One method serves all four
// counts: the pointer to member says which count of BoatConfiguration a click changes. The engines
// start at minEngines, the other counts at 0.
void BoatConfigScreen::addCountSelector(QVBoxLayout* column, const QString& name, const QString& label, int first,
                                        int last, int current, bool enabled, int BoatConfiguration::*count)
{
    const AppTheme theme = AppTheme::current();
    QFrame* panel = configPanel(m_list->widget());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* caption = new QLabel(label, panel);
    caption->setTextFormat(Qt::PlainText);
    QFont font = caption->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    caption->setFont(font);
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* group = new QButtonGroup(panel);
    // Pressing one number releases the other, so exactly one stays marked once a button is
    // checked.
    group->setExclusive(true);
    const QString style
        = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 0; "
                         "padding: 6px 0; min-width: 44px; }"
                         "QPushButton:checked { background: %3; color: %4; font-weight: 600; }"
                         "QPushButton:disabled { color: %5; }")
              .arg(theme.scheme.onSurface.name(), theme.scheme.outline.name(), theme.scheme.secondaryContainer.name(),
                   theme.scheme.onSecondaryContainer.name(), theme.scheme.outlineVariant.name());
    for (int value = first; value <= last; ++value) {
        auto* button = new QPushButton(buttonText(QString::number(value)), panel);
        button->setObjectName(name + QLatin1Char('_') + QString::number(value));
        button->setCheckable(true);
        button->setChecked(value == current);
        button->setEnabled(enabled);
        button->setStyleSheet(style);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button);
        // clicked comes from a press and not from setChecked, so marking the current value while
        // drawing does not set off another rebuild. The value is captured by copy, as the loop
        // variable moves on.
        connect(button, &QPushButton::clicked, this, [this, count, value] { setCount(count, value); });
        row->addWidget(button, 1);
    }
    layout->addLayout(row);
    column->addWidget(panel);
}

// Adds the card of one piece of equipment, whether a unit or a part indented below it. The key,
// together with the auxiliary keys of the current configuration, decides title and kind; the
// subtitle sums up the identity held for that key, one entry to a line. The edit icon shows only
// with the update right.
void BoatConfigScreen::addEquipmentCard(QVBoxLayout* column, const QString& key, bool indented, bool canUpdate)
{
    const AppTheme theme = AppTheme::current();
    const QStringList auxiliary = m_config.auxiliaryEquipmentKeys();
    const EquipmentUnit::Kind kind = EquipmentUnit::kind(key, auxiliary);
    auto* card = new ConfigCard(m_list->widget());
    card->setObjectName(QStringLiteral("equipmentCard_") + key);
    QFont bold = card->font();
    bold.setPixelSize(indented ? 15 : 16);
    bold.setBold(true);
    card->setTitleFont(bold);
    card->setTitle(EquipmentUnit::title(key, auxiliary, m_language));
    card->setSubtitle(EquipmentUnit::summary(m_config.identity(key), kind, m_language).join(QLatin1Char('\n')));
    if (canUpdate)
        card->setTrailing(configEditPixmap(20, theme.scheme.primary, devicePixelRatioF()));
    // The key is captured by value, because callers often pass a temporary, such as the result of
    // starterKey, that is gone long before a click.
    connect(card, &ConfigCard::clicked, this, [this, key] {
        if (mayUpdate())
            editEquipment(key);
        else
            tellViewOnly();
    });
    configAdd(column, card, indented);
}

// Adds the switch that says whether a unit has a part: "battery", "starter" or "alternator" as
// kind. Together with the unit's key the kind goes to setPresence, which stores the answer
// straight away instead of waiting for SAVE.
void BoatConfigScreen::addPresenceSwitch(QVBoxLayout* column, const QString& unitKey, const QString& kind,
                                         const QString& title, bool canUpdate)
{
    auto* toggle = new Switch(title, QString(), m_list->widget());
    toggle->setContentsMargins(16, 2, 12, 2);
    toggle->setObjectName(QStringLiteral("presence_") + unitKey + QLatin1Char('_') + kind);
    toggle->setChecked(m_config.present(unitKey, kind));
    toggle->setEnabled(canUpdate);
    connect(toggle, &Switch::clicked, this, [this, unitKey, kind](bool on) { setPresence(unitKey, kind, on); });
    configAdd(column, toggle, true);
}

// Adds the switch of one row of kConfigFlagRows. Its state comes from m_config.flags and a click
// goes to setFlag, so it takes effect on the page at once but is stored only by save.
void BoatConfigScreen::addFlagSwitch(QVBoxLayout* column, int index, bool canUpdate)
{
    const ConfigFlagRow& row = kConfigFlagRows[index];
    const QString key = EquipmentFlags::key(row.flag);
    auto* toggle = new Switch(pickText(m_language, row.titleEl, row.titleEn),
                              pickText(m_language, row.subtitleEl, row.subtitleEn), m_list->widget());
    toggle->setContentsMargins(16, 2, 12, 2);
    toggle->setObjectName(QStringLiteral("flagSwitch_") + key);
    toggle->setChecked(m_config.flags.has(row.flag));
    toggle->setEnabled(canUpdate);
    connect(toggle, &Switch::clicked, this, [this, index](bool on) { setFlag(index, on); });
    column->addWidget(toggle);
    // A system that is switched on gets its card right below the switch; the flag's key doubles as
    // the equipment key.
    if (m_config.flags.has(row.flag))
        addEquipmentCard(column, key, false, canUpdate);
}

// Changes one count in m_config and redraws the cards that depend on it; nothing is stored until
// save. The marked button of an exclusive group can still be clicked, so a repeat of the same
// value stops early and spares a rebuild.
void BoatConfigScreen::setCount(int BoatConfiguration::*count, int value)
{
    if (m_config.*count == value)
        return;
    m_config.*count = value;
    buildList();
}

// Like a count, a flag lives only in m_config until save. The rebuild adds or removes the card
// below the switch.
void BoatConfigScreen::setFlag(int index, bool on)
{
    m_config.flags.set(kConfigFlagRows[index].flag, on);
    buildList();
}

// Stores one presence switch at once, then sees to the default services as a second step with its
// own error handling. The strings are taken by value: they must last through the waits and through
// buildList, which clears away the very switch whose handler passed them in.
QCoro::Task<> BoatConfigScreen::setPresence(QString unitKey, QString kind, bool on)
{
    if (!mayUpdate())
        co_return;
    ScreenGuard guard(this);
    AccountDatabase& service = AccountDatabaseContext::of(this);
    try {
        QCoro::Task<JsonValue> write = BoatConfiguration::writePresence(service, m_boatId, m_config.identity(unitKey),
                                                                        unitKey, kind, on);
        JsonValue entry = co_await std::move(write);
        if (!guard.ok())
            co_return;
        // The entry that the write returned replaces the one held, so later edits of this unit
        // start from what was written.
        m_config.identities.insert(unitKey, std::move(entry));
        buildList();
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // Nothing was stored: the switch goes back to what is.
        buildList();
        TransientBar::showError(this, error);
        co_return;
    }
    try {
        // Comes after the write, so the stored presence is in place by then. If this step fails,
        // the error is shown but the switch stays as set, since its own write has succeeded.
        QCoro::Task<> defaults = ServiceRecords::ensureDefaultServiceRecords(service, m_boatId);
        co_await std::move(defaults);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(this, error);
    }
}

// Opens the editor for one unit and stores what it returns. The dialog starts from the identity
// held at that moment, and the method stays suspended until it closes, so other parts of the page
// may change m_config meanwhile. The key is taken by value to last that long.
QCoro::Task<> BoatConfigScreen::editEquipment(QString key)
{
    if (!mayUpdate())
        co_return;
    ScreenGuard guard(this);
    const QStringList auxiliary = m_config.auxiliaryEquipmentKeys();
    QCoro::Task<std::optional<EquipmentIdentities::Fields>> asked = EquipmentIdentityDialog::ask(
        this, EquipmentUnit::title(key, auxiliary, m_language), EquipmentUnit::kind(key, auxiliary),
        m_config.identity(key), m_language);
    const std::optional<EquipmentIdentities::Fields> form = co_await std::move(asked);
    // No form means there is nothing to store. The guard is asked as well, since the next step
    // uses the page and the dialog may have been open for a long time.
    if (!form || !guard.ok())
        co_return;
    try {
        // The entry as it is now: a presence switch may have written since the editor opened.
        QCoro::Task<JsonValue> write = BoatConfiguration::writeIdentity(AccountDatabaseContext::of(this), m_boatId,
                                                                        m_config.identity(key), key, *form);
        JsonValue entry = co_await std::move(write);
        if (!guard.ok())
            co_return;
        m_config.identities.insert(key, std::move(entry));
        buildList();
        TransientBar::show(this, pickText(m_language, "Τα στοιχεία αποθηκεύτηκαν.", "Equipment details saved."));
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(this, error);
    }
}

// Opens the boat editor as a route of its own and, when that closes, reads the boat again for its
// name. The read is made whether or not anything was changed. Only the bar is redrawn, so counts
// and switches not yet saved stay as they are.
QCoro::Task<> BoatConfigScreen::editBoatDetails()
{
    auto& navigator = RootNavigator::of(this);
    if (!mayUpdate())
        co_return;
    ScreenGuard guard(this);
    const BoatSetupRequest request{.language = m_language, .isEditing = true, .boatId = m_boatId, .returnBoatId = true};
    // The name it closes with is not used: the boat is read again below.
    QCoro::Task<QVariant> edited = navigator.pushNamed(QLatin1String(routes::kBoatSetup), request.toMap());
    co_await std::move(edited);
    if (!guard.ok())
        co_return;
    try {
        QCoro::Task<std::optional<Boat>> read = BoatRecords::getBoat(AccountDatabaseContext::of(this), m_boatId);
        const std::optional<Boat> boat = co_await std::move(read);
        if (!guard.ok())
            co_return;
        // If the boat is not found, the earlier renaming is dropped and the title falls back to
        // the name the page was opened with.
        m_renamedBoat = boat ? std::optional<QString>(boat->name()) : std::nullopt;
        buildBar();
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::showError(this, error);
    }
}

} // namespace pelorin
