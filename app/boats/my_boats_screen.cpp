/*
 * Shows the user's own boats and those shared with them, and leads on to adding a boat, a boat's
 * pages and the account menu. _loadBoats fetches a snapshot into m_data, and build() then redraws
 * everything below the app bar from the members. A change of state is therefore a write to a
 * member such as m_suspended, m_loadError or m_showSetupGuide, followed by build(). The app bar,
 * its bell and the add-boat button live through these redraws, while the body and the account
 * button are made anew. The coroutines often run unawaited, so after a wait they check that the
 * screen is still there before they touch it.
 */
#include "app/boats/my_boats_screen.h"
#include "app/boats/fleet_boat_cards.h"
#include "app/boats/fleet_community_entry.h"

#include "app/account/account_access_service.h"
#include "app/account/account_route_names.h"
#include "app/boats/boat_route_names.h"
#include "app/ui/route_names.h"
#include "app/boats/boat_records.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/google_profile_menu_port.h"
#include "app/boats/document_details_screen.h"
#include "app/boats/expiry_notification_service.h"
#include "app/boats/fleet_boat_actions.h"
#include "app/boats/fleet_welcome_card.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/corner_button.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_invitations.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/app_icon.h"
#include "app/ui/back_button.h"
#include "app/ui/centred_list.h"
#include "app/ui/load_failure_panel.h"
#include "app/ui/nautical_app_bar_background.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/page_action.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kFleetWelcomeWidth = 620;

// The fleet's app bar: the back arrow when the fleet was opened from another page, the
// product's icon and name on the nautical background.
class FleetAppBar : public QWidget {
public:
    explicit FleetAppBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("appBar"));
        setFixedHeight(56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The background stays outside the layout, where it would take a place in the row beside
        // the icon and title. It is lowered beneath the other children, and resizeEvent gives it
        // its size.
        m_background = new NauticalAppBarBackground(this);
        m_background->lower();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 0, 8, 0);
        row->setSpacing(10);
        row->addWidget(new BackButton(this));
        row->addSpacing(2);
        auto* icon = new QLabel(this);
        icon->setPixmap(appIconPixmap(34, 8, devicePixelRatioF()));
        icon->setFixedSize(34, 34);
        row->addWidget(icon);
        QLabel* title = plainLabel(QStringLiteral("PELORIN"), 20, 700, Qt::white, this);
        title->setObjectName(QStringLiteral("appBarTitle"));
        title->setWordWrap(false);
        // The title takes all the spare width, which pushes the action row to the right edge.
        row->addWidget(title, 1);
        // Left empty here. buildAccountButton fills it, with the bell at index 0 and the account
        // button after it.
        m_actions = new QHBoxLayout;
        m_actions->setSpacing(0);
        row->addLayout(m_actions);
    }

    QHBoxLayout* actions() const { return m_actions; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // No layout manages the background, so without this it would keep its old size when the
        // bar grows.
        m_background->setGeometry(rect());
    }

private:
    NauticalAppBarBackground* m_background = nullptr;
    QHBoxLayout* m_actions = nullptr;
};

// The menu's entries run after the sheet has closed; by then the fleet may be gone.
QCoro::Task<> fleetMenuRun(QPointer<MyBoatsScreen> fleet, QCoro::Task<> (MyBoatsScreen::*action)())
{
    // Pointer and action are by-value parameters, so they live in the coroutine's frame even after
    // the menu lambda that started it is gone. The pointer is tested only once, before the call:
    // the action itself has to guard whatever it does after its own waits.
    if (fleet)
        co_await (fleet.data()->*action)();
}

// Takes a function that makes the page instead of the page itself, so no widget is created when
// the fleet has gone. The page is built just before it is pushed, with whatever state holds at
// that moment.
QCoro::Task<> fleetMenuPush(QPointer<MyBoatsScreen> fleet, std::function<QWidget*()> page)
{
    if (fleet)
        co_await RootNavigator::of(fleet.data()).push(page());
}

QFrame* fleetCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    return card;
}

QLabel* fleetCentredLabel(const QString& text, int size, int weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, size, weight, colour, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// m_pages receives two callbacks: one to reload the fleet, one to read the current snapshot. The
// second spells out its reference return type because a lambda would otherwise return a copy of
// m_data. Both capture this, so they are valid only as long as the screen, which owns m_pages.
MyBoatsScreen::MyBoatsScreen(QWidget* parent)
    : QWidget(parent), m_pages(
                           this, [this] { return _loadBoats(); }, [this]() -> const FleetSnapshot& { return m_data; })
{
    setObjectName(QStringLiteral("myBoatsScreen"));
    // However it was made (the welcome page makes it itself), a dashboard finds its way back here.
    RootNavigator::setPageRoute(this, QLatin1String(routes::kMyBoats));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_bar = new FleetAppBar(this);
    m_column->addWidget(m_bar);
    // Must exist before a build() that reaches the welcome page or the crew home, since both ask
    // it for their community widgets.
    m_community = new FleetCommunityEntry(this, [this] { return _loadBoats(); });

    // A direct child of the screen that is in no layout, so it floats over the body. build() gives
    // it text, icon and visibility, and placeAddBoatButton puts it in the corner. It has to be
    // created before the first build(), which uses it without a null check.
    m_addBoat = new QPushButton(this);
    m_addBoat->setObjectName(QStringLiteral("addBoatButton"));
    m_addBoat->setCursor(Qt::PointingHandCursor);
    connect(m_addBoat, &QPushButton::clicked, this, [this] { _addBoat(); });

    // Draws the page before anything has been read. The load and the account check below are
    // started without being awaited: each runs up to its first wait, returns here, and calls
    // build() later if it has something to show.
    build();
    connect(&LanguageController::instance(), &LanguageController::changed, this, &MyBoatsScreen::_onLanguageChanged);
    // Colours are taken at build time: a theme switch redraws, also while another page is on top.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MyBoatsScreen::build);
    _loadBoats();
    // An invitation accepted on any page, also while pages the fleet does not wait for lie on
    // top of it, brings its boat in by the time the user comes back.
    new RecordsWatch(
        RecordsScope{nullptr, std::nullopt, {QString::fromLatin1(CrewInvitations::kWorkspacesNotice)}},
        [this] { _loadBoats(); }, this);
    _checkAccountStatus();
    connect(&ExpiryNotificationService::instance(), &ExpiryNotificationService::tappedPayloadChanged, this,
            &MyBoatsScreen::_onNotificationTap);
    // Picks up a tap that arrived before this screen existed, whose signal it could not have
    // received. Connecting first and looking afterwards leaves no gap between the two.
    _onNotificationTap();
}

void MyBoatsScreen::_onNotificationTap()
{
    // Waits for the event loop, so that a page is opened neither from inside the constructor nor
    // in the middle of the signal's emission. With this as the context object, the call is dropped
    // if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { _openNotification(); });
}

QCoro::Task<> MyBoatsScreen::_openNotification()
{
    ExpiryNotificationService& notifications = ExpiryNotificationService::instance();
    // Several calls can be queued for one payload, for instance from the constructor and from the
    // signal. The first takes it, and the later ones find nothing and return.
    const std::optional<QString> payload = notifications.tappedPayload();
    if (!payload)
        co_return;
    // Cleared before any wait: each payload is handled once, and a later one is routed on its own.
    notifications.setTappedPayload(std::nullopt);
    // After this wait only the local result is used and no member of the fleet is touched, because
    // the screen may have been closed in the meantime. The backup follows only when the opened
    // page reports that something was saved.
    QCoro::Task<bool> opening = DocumentDetailsScreen::openFromReminder(this, payload, language());
    const bool saved = co_await std::move(opening);
    if (saved)
        co_await FleetBoatActions::_backupAfterChange();
}

QString MyBoatsScreen::language() const
{
    return LanguageController::instance().language();
}

// Turns the stored exception into text at the time of asking, so a language switch also translates
// a failure that is already on show. Rethrowing is the way to get at the object behind an
// exception_ptr. The std::exception handler suffices, because _loadBoats stores an exception only
// from a handler of that same type.
std::optional<QString> MyBoatsScreen::loadError() const
{
    if (!m_loadError)
        return std::nullopt;
    try {
        std::rethrow_exception(m_loadError);
    } catch (const std::exception& error) {
        return errorText(error, language());
    }
}

// Requires that a load has finished: until then both lists are empty, and a user with boats would
// be greeted as a newcomer.
bool MyBoatsScreen::_showWelcome() const
{
    return !m_loading && m_data.boats.empty() && m_data.visibleSharedBoats().empty();
}

bool MyBoatsScreen::showAddBoatButton() const
{
    // The welcome page has its own way to add a boat, in the setup guide, and a suspended or
    // failed page offers none.
    if (m_suspended || m_loadError || _showWelcome())
        return false;
    // Someone who has no boats of their own but sees shared ones gets the button only if one of
    // those carries the owner flag. With two shared boats and no owner flag the user is crew alone
    // and the button is hidden; with the flag on either of them it shows. With at least one own
    // boat the test is skipped.
    if (m_data.boats.empty()) {
        const std::vector<JsonValue> visible = m_data.visibleSharedBoats();
        const bool ownsOne = std::any_of(visible.begin(), visible.end(), [](const JsonValue& workspace) {
            return workspaceFlag(workspace, QStringLiteral("owner"));
        });
        if (!visible.empty() && !ownsOne)
            return false;
    }
    return true;
}

void MyBoatsScreen::_onLanguageChanged()
{
    // A redraw is enough: texts are picked while widgets are built, and m_data is kept, so nothing
    // has to be read again.
    build();
}

// Makes the account button again at each build, because its entries carry texts in the language of
// that moment. The entries hold a guarded pointer, never a bare this, since they can be run after
// the fleet is gone.
void MyBoatsScreen::buildAccountButton()
{
    discardLater(m_accountButton);
    const QString lang = language();
    const QColor iconColour(0x08, 0x7E, 0x91);
    const QPointer<MyBoatsScreen> self(this);
    std::vector<GoogleProfileMenuItem> items{
        {fleetIcon(FleetIcon::BoatOutlined, 24, iconColour), pickText(lang, "Στόλος μου", "My fleet"),
         [self] { return fleetMenuRun(self, &MyBoatsScreen::_loadBoats); }, menu_accent::kTeal},
        {fleetIcon(FleetIcon::Business, 24, iconColour), pickText(lang, "Εταιρείες", "Companies"),
         [self] {
        return fleetMenuPush(self,
                             [] { return RootNavigator::instance().makeNamed(QLatin1String(routes::kMyCompanies)); });
         },
         menu_accent::kIndigo},
        {nauticalIcon(NauticalIcon::CloudUpload, 24, iconColour), QStringLiteral("Backup"),
         [self, lang] {
        return fleetMenuPush(self, [self, lang] {
            // Travels with the page's arguments so that the page can have the fleet read its boats
            // again. It goes through fleetMenuRun, which turns it into a no-op once the fleet has
            // been destroyed.
            const PageAction reload{[self] { return fleetMenuRun(self, &MyBoatsScreen::_loadBoats); }};
            return RootNavigator::instance().makeNamed(QLatin1String(routes::kBackupSettings),
                                                       BackupSettingsArguments{lang, reload}.toMap());
        });
         },
         menu_accent::kBlue},
        {fleetIcon(FleetIcon::SwapArrows, 24, iconColour), pickText(lang, "Μεταφορά", "Transfer"),
         [self, lang] {
        return fleetMenuPush(self, [self, lang] {
            const PageAction reload{[self] { return fleetMenuRun(self, &MyBoatsScreen::_loadBoats); }};
            return RootNavigator::instance().makeNamed(QLatin1String(routes::kBoatTransferHub),
                                                       BoatTransferHubArguments{lang, reload}.toMap());
        });
         },
         menu_accent::kIndigo},
        {nauticalIcon(NauticalIcon::NotificationsActive, 24, iconColour),
         pickText(lang, "Ειδοποιήσεις", "Notifications"),
         [self, lang] {
        return fleetMenuPush(self, [lang] {
            return RootNavigator::instance().makeNamed(QLatin1String(routes::kNotificationSettings),
                                                       NotificationSettingsArguments{true, lang}.toMap());
        });
         },
         menu_accent::kOrange},
        {fleetIcon(FleetIcon::Palette, 24, iconColour), pickText(lang, "Εμφάνιση", "Appearance"),
         [self, lang] {
        return fleetMenuPush(self, [lang] {
            return RootNavigator::instance().makeNamed(QLatin1String(routes::kAppearanceSettings),
                                                       AppearanceSettingsArguments{lang}.toMap());
        });
         },
         menu_accent::kPurple},
        {fleetIcon(FleetIcon::Globe, 24, iconColour), pickText(lang, "Γλώσσα", "Language"),
         [self] {
        return fleetMenuPush(
            self, [] { return RootNavigator::instance().makeNamed(QLatin1String(routes::kLanguageSettings)); });
         },
         menu_accent::kBlue},
        {fleetIcon(FleetIcon::Info, 24, iconColour), pickText(lang, "Σχετικά", "About"),
         [self] {
        return fleetMenuPush(self, [] { return RootNavigator::instance().makeNamed(QLatin1String(routes::kAbout)); });
         },
         menu_accent::kGreen},
        };
    // The second callback opens the profile. The entries are moved, so the vector must not be read
    // after this call.
    m_accountButton = GoogleProfileMenuPort::instance().makeButton(
        std::move(items), [self] { return fleetMenuRun(self, &MyBoatsScreen::_openProfile); },
        pickText(lang, "Λογαριασμός και μενού", "Account and menu"), m_bar);
    // One bell for the fleet's life: rebuilding the page keeps its count and its timer.
    if (m_bell) {
        m_bell->setLanguage(lang);
    } else {
        m_bell = new NotificationCenterButton(lang, m_bar);
        // An invitation accepted in the centre puts its boat in the fleet at once.
        connect(m_bell, &NotificationCenterButton::centreClosed, this, [this] { _loadBoats(); });
        // Inserted in front once, while the account button is appended at every build, so the
        // order stays bell, then account. The cast holds because the constructor puts nothing but
        // a FleetAppBar into m_bar.
        static_cast<FleetAppBar*>(m_bar)->actions()->insertWidget(0, m_bell);
    }
    static_cast<FleetAppBar*>(m_bar)->actions()->addWidget(m_accountButton);
}

// Replaces the body with one made from the members as they are now. It reads no records and waits
// for nothing, so it may be called as often as the state changes, but the members must be set
// before the call.
void MyBoatsScreen::build()
{
    // The old body can contain the very button whose click led here, such as the guide toggle, and
    // Qt is still working in that button when this runs. Deleting it on the spot would pull it out
    // from under its own signal.
    discardLater(m_body);
    const QString lang = language();
    const AppTheme theme = AppTheme::current();
    buildAccountButton();
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("fleetBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Suspension comes before any other state: no boats, no errors and no retry are drawn. The app
    // bar with its account menu stays, and opening the profile from there checks the status again
    // on return.
    if (m_suspended) {
        QLabel* suspended = fleetCentredLabel(
            pickText(lang, "Η πρόσβαση στον λογαριασμό έχει ανασταλεί. Επικοινώνησε με τον διαχειριστή.",
                     "This account is suspended. Contact the administrator."),
            16, 500, theme.scheme.onSurface, body);
        suspended->setObjectName(QStringLiteral("suspendedText"));
        suspended->setContentsMargins(24, 24, 24, 24);
        column->addStretch(1);
        column->addWidget(suspended);
        column->addStretch(1);
    } else {
        // A failure to read the shared boats is a row above the page, not a page of its own, so
        // the user's own boats stay usable below it.
        if (m_data.sharedError) {
            auto* errorRow = new QFrame(body);
            errorRow->setObjectName(QStringLiteral("sharedErrorRow"));
            errorRow->setStyleSheet(
                QStringLiteral("QFrame#sharedErrorRow { background: %1; }").arg(theme.scheme.errorContainer.name()));
            auto* row = new QHBoxLayout(errorRow);
            row->setContentsMargins(16, 8, 8, 8);
            QLabel* text = plainLabel(m_data.sharedErrorText(language()), 14, 400, theme.scheme.onErrorContainer,
                                      errorRow);
            text->setObjectName(QStringLiteral("sharedErrorText"));
            row->addWidget(text, 1);
            auto* retry = new QPushButton(buttonText(pickText(lang, "Επανάληψη", "Retry")), errorRow);
            retry->setObjectName(QStringLiteral("retryButton"));
            retry->setFlat(true);
            retry->setCursor(Qt::PointingHandCursor);
            connect(retry, &QPushButton::clicked, this, [this] { _loadBoats(); });
            row->addWidget(retry);
            column->addWidget(errorRow);
        }
        column->addWidget(buildMainArea(body), 1);
    }
    m_column->addWidget(body, 1);
    // Remembered so that the next build() can discard it.
    m_body = body;

    styleCornerButton(m_addBoat, pickText(lang, "Προσθήκη σκάφους", "Add Boat"),
                      fleetIcon(FleetIcon::Add, 20, theme.scheme.onPrimaryContainer));
    m_addBoat->setVisible(showAddBoatButton());
    // The body was created after the button and therefore lies above it in the stacking order.
    // Without raising, the button would vanish behind the page after each redraw.
    m_addBoat->raise();
    // Has to follow the styling, since the new text decides the button's width and with it the
    // position.
    placeAddBoatButton();
}

// Chooses the page by the first case that fits: failure, progress, welcome, crew home, boat list.
// The failure must be tested before the progress bar, because a failed first load leaves m_loading
// set and would otherwise look like one that never ends.
QWidget* MyBoatsScreen::buildMainArea(QWidget* parent)
{
    if (m_loadError) {
        auto* panel = new LoadFailurePanel(
            language(),
            pickText(language(), "Δεν ήταν δυνατή η ανάγνωση των σκαφών σου.", "Your boats could not be read."),
            loadError().value_or(QString()), parent);
        connect(panel, &LoadFailurePanel::retryRequested, this, [this] {
            // Clearing the error while m_loading is still true makes build() show the progress
            // bar. The load then starts anew and ends in either the fleet or this panel again.
            m_loadError = nullptr;
            build();
            _loadBoats();
        });
        return panel;
    }
    if (m_loading) {
        auto* holder = new QWidget(parent);
        auto* column = new QVBoxLayout(holder);
        auto* progress = new QProgressBar(holder);
        progress->setObjectName(QStringLiteral("fleetProgress"));
        // An empty range makes Qt show a busy bar without a percentage, since the length of the
        // load is unknown.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(240);
        column->addStretch(1);
        column->addWidget(progress, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return holder;
    }
    if (_showWelcome()) {
        // A user without boats who has completed the community registration sees the community
        // home instead of the welcome. The home may be null, in which case the welcome page is
        // shown after all.
        if (m_data.communityCompleted) {
            if (QWidget* home = m_community->embeddedHome(parent))
                return home;
        }
        return _buildFirstBoatWelcome(parent);
    }
    if (m_data.boats.empty())
        return _buildCrewHome(parent);
    return buildBoatList(parent);
}

QWidget* MyBoatsScreen::buildBoatList(QWidget* parent)
{
    // The button floats over the list, 16 pixels from the bottom edge. The bottom margin of 96
    // lets the last card scroll clear of it.
    auto* list = new CentredList(760, QMargins(16, 16, 16, 96), parent);
    list->setObjectName(QStringLiteral("boatList"));
    for (const JsonValue& workspace : m_data.visibleSharedBoats())
        list->column()->addWidget(_sharedBoatCard(workspace, list->widget()));
    for (const Boat& boat : m_data.boats)
        list->column()->addWidget(ownBoatCard(boat, list->widget()));
    list->column()->addStretch(1);
    return list;
}

QWidget* MyBoatsScreen::ownBoatCard(const Boat& boat, QWidget* parent)
{
    auto* card = new FleetOwnBoatCard(boat, m_data, language(), parent);
    // The handlers hold their own copy of the boat. The reference passed in points into m_data,
    // which the next load replaces, while a click can come at any time after this method returns.
    connect(card, &FleetOwnBoatCard::opened, this,
            [this, boat] { m_pages.openBoatPage(QLatin1String(routes::kDashboard), boat); });
    connect(card, &FleetOwnBoatCard::defaultRequested, this, [this, boat] { m_pages.makeDefault(boat); });
    connect(card, &FleetOwnBoatCard::crewRequested, this, [this, boat] { m_pages.openBoatCrew(boat); });
    connect(card, &FleetOwnBoatCard::settingsRequested, this,
            [this, boat] { m_pages.openBoatPage(QLatin1String(routes::kBoatConfig), boat); });
    connect(card, &FleetOwnBoatCard::deleteRequested, this, [this, boat] { m_pages.confirmDeleteBoat(boat); });
    return card;
}

QWidget* MyBoatsScreen::_sharedBoatCard(const JsonValue& workspace, QWidget* parent)
{
    auto* card = new FleetSharedBoatCard(workspace, language(), parent);
    // Copies the workspace for the same reason: the loop variable it refers to is gone by the time
    // of a click.
    connect(card, &FleetSharedBoatCard::opened, this, [this, workspace] { m_pages.openSharedBoat(workspace); });
    connect(card, &FleetSharedBoatCard::deleteRequested, this,
            [this, workspace] { m_pages.confirmDeleteSharedBoat(workspace); });
    return card;
}

QWidget* MyBoatsScreen::_buildCrewHome(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* home = new QWidget(parent);
    home->setObjectName(QStringLiteral("crewHome"));
    auto* layout = new QVBoxLayout(home);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Null when there is no community home to embed. That decides the layout below.
    QWidget* community = m_community->embeddedHome(home);
    // Alone, the vessels scroll with room under the last card for the add-boat button; above
    // the community home they take what they need and the home, scrolling itself, the rest.
    QWidget* vessels = nullptr;
    QVBoxLayout* column = nullptr;
    if (community) {
        vessels = new QWidget(home);
        auto* centring = new QHBoxLayout(vessels);
        centring->setContentsMargins(16, 16, 16, 0);
        auto* holder = new QWidget(vessels);
        holder->setMaximumWidth(760);
        column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        centring->addWidget(holder, 1);
    } else {
        auto* list = new CentredList(760, QMargins(16, 16, 16, 96), home);
        vessels = list;
        column = list->column();
    }
    vessels->setObjectName(QStringLiteral("crewVessels"));
    // The layout knows the widget it is installed on: the holder in one case, the list's inner
    // widget in the other. Asking it gives the heading and cards the right parent without a second
    // branch.
    QWidget* content = column->parentWidget();
    QLabel* heading = plainLabel(pickText(language(), "Τα σκάφη του πληρώματός μου", "My crew vessels"), 20, 700,
                                 theme.scheme.onSurface, content);
    heading->setObjectName(QStringLiteral("crewHomeHeading"));
    column->addWidget(heading);
    for (const JsonValue& workspace : m_data.visibleSharedBoats())
        column->addWidget(_sharedBoatCard(workspace, content));
    if (!community) {
        column->addStretch(1);
        layout->addWidget(vessels);
        return home;
    }
    layout->addWidget(vessels);
    layout->addWidget(community, 1);
    return home;
}

// The page for a user with no boats at all: a greeting, a card for managing a boat, the setup
// guide when it is unfolded, and the community card if there is one.
QWidget* MyBoatsScreen::_buildFirstBoatWelcome(QWidget* parent)
{
    const QString lang = language();
    const AppTheme theme = AppTheme::current();
    auto* list = new CentredList(kFleetWelcomeWidth, QMargins(20, 24, 20, 24), parent);
    list->setObjectName(QStringLiteral("firstBoatWelcome"));
    QWidget* content = list->widget();
    QVBoxLayout* column = list->column();
    column->setSpacing(12);

    auto* icon = new QLabel(content);
    icon->setPixmap(appIconPixmap(72, 18, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    column->addWidget(
        fleetCentredLabel(pickText(lang, "Καλώς ήρθες!", "Welcome aboard!"), 26, 700, theme.scheme.onSurface, content));
    column->addWidget(fleetCentredLabel(QStringLiteral("PELORIN"), 14, 600, theme.scheme.primary, content));
    // Tells a failed check apart from a user who has not registered, as both arrive here with the
    // same welcome page.
    if (m_data.communityStatusFailed) {
        QLabel* notice = fleetCentredLabel(
            pickText(lang, "Δεν ήταν δυνατός ο έλεγχος εγγραφής στην κοινότητα. Έλεγξε τη σύνδεση και πάτησε ανανέωση.",
                     "Community registration status could not be checked. Check your connection and refresh."),
            13, 400, theme.scheme.error, content);
        notice->setObjectName(QStringLiteral("communityStatusNotice"));
        column->addWidget(notice);
    }
    column->addSpacing(8);
    column->addWidget(fleetCentredLabel(pickText(lang, "Πώς θέλεις να ξεκινήσεις;", "How would you like to start?"), 18,
                                        600, theme.scheme.onSurface, content));
    column->addWidget(
        fleetCentredLabel(pickText(lang, "Διάλεξε αυτό που σου ταιριάζει.", "Choose what works best for you."), 14, 400,
                          theme.scheme.onSurfaceVariant, content));

    // Returns the card together with its inner column, so the toggle can be added beneath the
    // card's text.
    const auto [management, managementColumn] = fleetWelcomeCard(
        "boatManagementCard", FleetIcon::BoatFilledOutlined, pickText(lang, "Διαχείριση Σκάφους", "Boat Management"),
        pickText(lang, "Οργάνωσε έγγραφα, συντήρηση, οικονομικά και πλήρωμα σε ένα σημείο.",
                 "Manage documents, maintenance, finances and crew in one place."),
        content);
    auto* guideToggle = new QPushButton(management);
    guideToggle->setObjectName(QStringLiteral("setupGuideToggle"));
    guideToggle->setProperty("outlined", true);
    guideToggle->setCursor(Qt::PointingHandCursor);
    // Mirrors the button so that its arrow comes after the text instead of before it.
    guideToggle->setLayoutDirection(Qt::RightToLeft);
    guideToggle->setText(buttonText(m_showSetupGuide
                                        ? pickText(lang, "Απόκρυψη οδηγού", "Hide setup guide")
                                        : pickText(lang, "Ξεκίνα με το σκάφος σου", "Get started with your boat")));
    guideToggle->setIcon(nauticalIcon(m_showSetupGuide ? NauticalIcon::ArrowUpward : NauticalIcon::ArrowForward, 18,
                                      theme.outlinedButton.foreground));
    // The flag is a member, not a property of the button, because the rebuild replaces the button.
    // It also keeps the guide open when a load, a theme or a language change redraws the page.
    connect(guideToggle, &QPushButton::clicked, this, [this] {
        m_showSetupGuide = !m_showSetupGuide;
        build();
    });
    managementColumn->addWidget(guideToggle);
    column->addWidget(management);

    if (m_showSetupGuide) {
        QFrame* guide = fleetCard(content);
        guide->setObjectName(QStringLiteral("setupGuide"));
        auto* guideColumn = new QVBoxLayout(guide);
        guideColumn->setContentsMargins(20, 16, 20, 16);
        guideColumn->setSpacing(10);
        guideColumn->addWidget(plainLabel(pickText(lang, "Ο οδηγός σου · 3 βήματα", "Your setup guide · 3 steps"), 16,
                                          700, theme.scheme.onSurface, guide));
        struct GuideStep {
            const char* titleEl;
            const char* titleEn;
            const char* textEl;
            const char* textEn;
            const char* buttonEl;
            const char* buttonEn;
            FleetIcon icon;
            const char* route; // the step's button is offered when this screen exists
            std::function<void()> action;
        };
        // Each entry holds its texts in both languages, Greek first, and the action behind its
        // button. The array lasts only for this call, and the numbers shown are counted in the
        // loop, so reordering the entries renumbers them.
        const GuideStep steps[] = {
            {"Ενημέρωσε το προφίλ σου", "Update your profile", "Έλεγξε τα στοιχεία του λογαριασμού σου.",
             "Review your account details.", "Ενημέρωση προφίλ", "Update profile", FleetIcon::Person,
             routes::kAccountSettings, [this] { _openProfile(); }},
            {"Πρόσθεσε εταιρεία, αν υπάρχει", "Add a company, if applicable",
             "Καταχώρισε την εταιρεία σου, ώστε να τη συνδέσεις με το σκάφος.",
             "Register your company to link it to your boat.", "Προσθήκη εταιρείας", "Add company", FleetIcon::Business,
             routes::kMyCompanies, [this] { RootNavigator::of(this).pushNamed(QLatin1String(routes::kMyCompanies)); }},
            {"Καταχώρισε το σκάφος σου", "Register your boat",
             "Έχε πρόχειρα το όνομα, τα στοιχεία νηολογίου και τα ναυτικά έγγραφα.",
             "Have your boat name, registry details and documents ready.", "Προσθήκη σκάφους", "Add boat",
             FleetIcon::Add, routes::kBoatSetup, [this] { _addBoat(); }},
        };
        int number = 0;
        for (const GuideStep& step : steps) {
            ++number;
            // Lines go between steps only: three steps get two.
            if (number > 1) {
                auto* divider = new QFrame(guide);
                divider->setProperty("divider", true);
                guideColumn->addWidget(divider);
            }
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            QLabel* badge = fleetCentredLabel(QString::number(number), 14, 700, theme.scheme.onPrimary, guide);
            badge->setFixedSize(28, 28);
            // Replaces the horizontal-only alignment set by fleetCentredLabel, so the number also
            // sits in the middle vertically. With a side of 28, the corner radius of 14 is exactly
            // half and makes the badge a circle.
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 14px;")
                                     .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
            row->addWidget(badge, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(4);
            texts->addWidget(
                plainLabel(pickText(lang, step.titleEl, step.titleEn), 15, 600, theme.scheme.onSurface, guide));
            texts->addWidget(
                plainLabel(pickText(lang, step.textEl, step.textEn), 13, 400, theme.scheme.onSurfaceVariant, guide));
            if (step.route) {
                auto* button = new QPushButton(fleetIcon(step.icon, 18, theme.outlinedButton.foreground),
                                               buttonText(pickText(lang, step.buttonEl, step.buttonEn)), guide);
                button->setObjectName(QStringLiteral("setupGuideStep%1").arg(number));
                button->setProperty("outlined", true);
                button->setCursor(Qt::PointingHandCursor);
                // connect() keeps its own copy of the action, which is why the button still works
                // after the array has gone out of scope.
                connect(button, &QPushButton::clicked, this, step.action);
                texts->addWidget(button, 0, Qt::AlignLeft);
            }
            row->addLayout(texts, 1);
            guideColumn->addLayout(row);
        }
        column->addWidget(guide);
    }
    // Nothing is added when the community offers no card.
    if (QWidget* community = m_community->card(content))
        column->addWidget(community);
    column->addStretch(1);
    return list;
}

void MyBoatsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddBoatButton();
}

// Keeps the button 16 pixels from the right and bottom edges. No layout does this, so it is called
// after every resize and every build(). In a screen of 800 by 600, a button of 150 by 48 goes to x
// = 800 - 150 - 16 = 634 and y = 600 - 48 - 16 = 536. The size is adjusted first because the
// text's length differs between languages.
void MyBoatsScreen::placeAddBoatButton()
{
    m_addBoat->adjustSize();
    m_addBoat->move(width() - m_addBoat->width() - 16, height() - m_addBoat->height() - 16);
}

QCoro::Task<> MyBoatsScreen::_loadBoats()
{
    // After sign-out the pages above the fleet close one by one and would reload it for nobody.
    if (!CurrentUser::instance().isSignedIn())
        co_return;
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    // Loads can overlap (a return from another page, a reminder, Retry): only the newest shows.
    const int generation = ++m_loadGeneration;
    // Filled apart from m_data, so the page keeps showing the previous snapshot during the wait
    // and a failed load leaves it untouched.
    FleetSnapshot loaded;
    try {
        loaded = co_await FleetSnapshot::load(AccountDatabaseContext::of(this));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Fleet load failed: ") + errorText(error));
        // A later load keeps what the fleet shows; a first one says why there is nothing.
        if (guard.ok() && generation == m_loadGeneration && m_loading) {
            // Kept as an exception, not as text, so that loadError() can word it in the current
            // language. m_loading stays true on purpose: if the next attempt fails too, this
            // branch is reached again.
            m_loadError = std::current_exception();
            build();
        }
        co_return;
    }
    // The guard is asked first, and the short circuit matters: if the screen is gone,
    // m_loadGeneration must not be read. As an example of the second test, loads 1 and 2 overlap
    // and the counter stands at 2; when load 1 finishes, its 1 differs from 2 and its result is
    // dropped, whichever of them ends first.
    if (!guard.ok() || generation != m_loadGeneration)
        co_return;
    m_data = std::move(loaded);
    // From here on a failed load goes only to the diagnostic line. It must be cleared before
    // build(), which would otherwise draw the progress bar again.
    m_loading = false;
    build();
    // Sent after the redraw, so a listener finds the page already showing the new boats.
    emit boatsLoaded();
    m_community->reopenUnfinishedOnboarding(m_data);
}

// Reads whether the account is suspended and redraws only if that has changed, in either
// direction. When the status cannot be read, m_suspended keeps its last value: a lost connection
// neither locks a user out nor lifts a suspension.
QCoro::Task<> MyBoatsScreen::_checkAccountStatus()
{
    ScreenGuard guard(this);
    try {
        const AccountAccess access = co_await AccountAccessService::instance().getAccess();
        if (!guard.ok())
            co_return;
        if (access.suspended != m_suspended) {
            m_suspended = access.suspended;
            build();
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Account status unavailable: ") + errorText(error));
    }
}

QCoro::Task<> MyBoatsScreen::_openProfile()
{
    ScreenGuard guard(this);
    const AccountSettingsArguments arguments{.insideSharedBoat = false};
    QCoro::Task<QVariant> opened = RootNavigator::of(this).pushNamed(QLatin1String(routes::kAccountSettings),
                                                                     arguments.toMap());
    co_await std::move(opened);
    // The status may have changed while the settings were open, so it is asked for again once they
    // close.
    if (guard.ok())
        co_await _checkAccountStatus();
}

QCoro::Task<> MyBoatsScreen::_addBoat()
{
    ScreenGuard guard(this);
    auto& navigator = RootNavigator::of(this);
    // The first boat's set-up answers its id, and that boat's dashboard takes the fleet's place.
    const bool firstBoat = m_data.boats.empty();
    // firstBoat is fixed before the wait, because a reload during the set-up can put the new boat
    // into m_data. The request and the test of the answer below have to agree on the same value.
    const BoatSetupRequest request{
        .language = language(), .isEditing = false, .boatId = std::nullopt, .returnBoatId = firstBoat};
    QCoro::Task<QVariant> setup = navigator.pushNamed(QLatin1String(routes::kBoatSetup), request.toMap());
    const QVariant answer = co_await std::move(setup);
    if (!guard.ok())
        co_return;
    bool isId = false;
    // isId becomes false for an empty answer and for one that is no number. An answer of 7 for a
    // first boat leads to the dashboard of boat 7; for a further boat the answer is ignored and
    // the fleet is simply read again.
    const qint64 newBoatId = answer.toLongLong(&isId);
    if (!firstBoat || !answer.isValid() || !isId) {
        co_await _loadBoats();
        co_return;
    }
    // The dashboard needs the boat's name, which the answer does not carry. Reading the record
    // also shows whether the boat exists; if not, the fleet reloads instead of opening a page for
    // nothing.
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(AccountDatabaseContext::of(this), newBoatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    if (!boat) {
        co_await _loadBoats();
        co_return;
    }
    // Kept as the last statement: once the fleet's page has been replaced, no member of it may be
    // relied on. The language is read here, after the waits, so a switch made during the set-up is
    // respected.
    navigator.pushReplacementNamed(QLatin1String(routes::kDashboard),
                                   BoatPageArguments{newBoatId, boat->name(), language()}.toMap());
}

} // namespace pelorin
