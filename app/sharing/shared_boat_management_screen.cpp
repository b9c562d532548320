/*
 * Shows the management page of one shared workspace and runs its actions: publishing personal
 * records, syncing charter meters, previewing as a crew member and exporting. The page is drawn
 * from a few fields (workspace, tables, boat, error, progress and the busy flag), and a change to
 * them becomes visible through a rebuild that refills the list. Loading fills those fields;
 * publish and export end in a new load, which also lifts the busy flag, while the meter sync lifts
 * it itself. After a suspension the screen may be gone, so each action asks its guard before
 * touching fields or showing a message.
 */
#include "app/sharing/shared_boat_management_screen.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/shared_rows.h"
#include "app/sharing/shared_boat_export.h"
#include "app/sharing/shared_boat_publisher.h"
#include "app/sharing/shared_management_cards.h"
#include "app/sharing/shared_management_load.h"
#include "app/sharing/shared_publish_dialog.h"
#include "app/sharing/shared_text.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A value the crew function sends as text, shown and sent as text whatever its kind.
QString managementText(const JsonValue& value)
{
    // Null gives an empty text rather than the word null, and a string is returned unquoted, which
    // serializing would not do. Another kind goes through its JSON form, so a numeric id 42 is
    // shown and sent as 42.
    if (value.isNull())
        return QString();
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

// A circle with an "i": the information line's sign.
QPixmap managementInfoPixmap(const QColor& colour, qreal ratio)
{
    return gridSignPixmap(20, ratio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(12, 11), QPointF(12, 17));
        // The pen is turned off for the dot: with the 2 wide outline still on, its radius of 1.3
        // would grow by 1 to 2.3. The dot sits at 7.5, above the stem that runs from 11 to 17.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
    });
}

// The fixed part of a card. The object name is Latin-1 and names the tile itself; the frame around
// it takes the same name with Frame added, for example sharedManagementExport inside
// sharedManagementExportFrame.
struct ManagementCardLook {
    const char* objectName;
    NauticalIcon icon;
    QString title;
    QString line;
};

// An action card: sign, bold title, the line under it and a chevron, on the theme's card.
QFrame* managementCard(const ManagementCardLook& look, bool enabled, const std::function<void()>& action,
                       QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(look.objectName) + QStringLiteral("Frame"));
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tile = new ListTile(frame);
    tile->setObjectName(QString::fromLatin1(look.objectName));
    // The enabled flag is carried into each colour by hand, so a card that cannot be used has
    // sign, title, line and chevron in the outline shades.
    const QColor ink = enabled ? theme.scheme.primary : theme.scheme.outline;
    const qreal ratio = parent->devicePixelRatioF();
    tile->setLeading(nauticalPixmap(look.icon, 24, ink, ratio));
    tile->setTitle(look.title);
    tile->setSubtitle(look.line);
    QFont bold = tile->font();
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    tile->setTitleFont(bold);
    tile->setTitleColor(enabled ? theme.scheme.onSurface : theme.scheme.outline);
    tile->setSubtitleColor(enabled ? theme.scheme.onSurfaceVariant : theme.scheme.outline);
    tile->setTrailing(nauticalPixmap(NauticalIcon::ChevronRight, 24,
                                     enabled ? theme.scheme.onSurfaceVariant : theme.scheme.outlineVariant, ratio));
    tile->setEnabled(enabled);
    // A disabled card gets no connection at all. For an enabled one the tile is the connection's
    // context, so the action is dropped together with the tile when a rebuild replaces it.
    if (enabled)
        QObject::connect(tile, &ListTile::clicked, tile, action);
    column->addWidget(tile);
    return frame;
}

} // namespace

// The workspace is moved out of the local arguments, while boatId is a separate member and stays
// readable. The screen is made without a parent, so the caller has to take ownership of it.
QWidget* SharedBoatManagementScreen::fromRoute(const QVariant& arguments)
{
    CrewWorkspaceArguments page = CrewWorkspaceArguments::fromMap(arguments.toMap());
    return new SharedBoatManagementScreen(std::move(page.workspace), page.boatId);
}

// The workspace is copied into m_opened and moved into m_workspace. Members are initialised in
// declaration order, so m_opened has to be declared first or it would copy a value already moved
// from. It stays as the record the screen was opened with, while m_workspace is replaced by each
// finished load.
SharedBoatManagementScreen::SharedBoatManagementScreen(JsonValue workspace, qint64 boatId, QWidget* parent)
    : QWidget(parent), m_opened(workspace), m_workspace(std::move(workspace)), m_givenBoatId(boatId)
{
    setObjectName(QStringLiteral("sharedBoatManagementScreen"));
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_list = frame.list;
    // The loop goes over the addresses of the members, so each pass creates a button and stores it
    // in its field. The order of the list is the order in which they are added to the bar. Icons
    // and texts are left to rebuild, since they depend on theme and language.
    for (QToolButton** button : {&m_theme, &m_refresh}) {
        *button = new QToolButton(m_bar);
        (*button)->setAutoRaise(true);
        (*button)->setIconSize(QSize(24, 24));
        (*button)->setCursor(Qt::PointingHandCursor);
        m_bar->addAction(*button);
    }
    m_theme->setObjectName(QStringLiteral("sharedManagementTheme"));
    m_refresh->setObjectName(QStringLiteral("sharedManagementRefresh"));
    connect(m_theme, &QToolButton::clicked, this, [] { ThemeController::instance().toggle(); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    // Colours and translated texts are fixed when widgets are made, so a change of theme or
    // language has to draw the page again. This can happen while an action is running; rebuild
    // reads the fields alone and does not disturb it.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &SharedBoatManagementScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &SharedBoatManagementScreen::rebuild);
    rebuild();
    // The returned task is dropped on purpose: a QCoro task starts at once, runs to its first
    // suspension and continues from the event loop without its handle. The same holds for the
    // actions started from the cards.
    load();
}

bool SharedBoatManagementScreen::owner() const
{
    // The flag has to equal a JSON true, so an absent or null one counts as not being the owner.
    // publish and syncMeters ask this again themselves, whatever the card that started them said.
    return m_workspace.value(QStringLiteral("owner")) == JsonValue(true);
}

// Called by the publisher while publish waits. The text is kept in a field because rebuild throws
// the old label away, and it is drawn under the loading sign as long as m_busy is set.
void SharedBoatManagementScreen::setProgress(const QString& text)
{
    m_progress = text;
    rebuild();
}

// Does not test m_busy, because publish and exportRecords call it with the flag still set and rely
// on it to clear the flag. The refresh button is disabled while busy, which keeps a second load
// from being started there.
QCoro::Task<> SharedBoatManagementScreen::load()
{
    m_busy = true;
    m_error.reset();
    // The old tables are dropped at once, but m_boat is kept and handed to the loader together
    // with the boat id the screen was given.
    m_tables.clear();
    rebuild();
    ScreenGuard guard(this);
    QCoro::Task<SharedManagementLoad> loading = loadSharedManagement(m_workspace, m_opened, m_boat, m_givenBoatId);
    SharedManagementLoad loaded = co_await std::move(loading);
    // The fields belong to the screen, so they may be written only while the guard holds. A
    // reported failure arrives in loaded.error, and buildContent then shows it in place of the
    // action cards.
    if (!guard.ok())
        co_return;
    m_workspace = std::move(loaded.workspace);
    m_tables = std::move(loaded.tables);
    m_boat = std::move(loaded.boat);
    m_error = std::move(loaded.error);
    m_busy = false;
    rebuild();
}

// Takes a snapshot of the personal boat, lets the owner choose what to share, publishes that
// choice into this workspace and loads the page again. The whole sequence runs under one busy
// period, which the closing load ends. It returns without a message for a non-owner, without a
// boat, or for a boat that has no id yet.
QCoro::Task<> SharedBoatManagementScreen::publish()
{
    if (m_busy || !owner() || !m_boat || !m_boat->id())
        co_return;
    m_busy = true;
    m_error.reset();
    rebuild();
    ScreenGuard guard(this);
    // Boat and workspace id are copied into the coroutine, so they stay valid across the waits
    // below even if the screen and its fields are destroyed.
    const Boat boat = *m_boat;
    const QString workspaceId = managementText(m_workspace.value(QStringLiteral("id")));
    try {
        QCoro::Task<JsonValue> reading = SharedBoatPublisher::snapshot(*boat.id());
        const JsonValue snapshot = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        // The dialog is given the keys of the snapshot as the choice of tables and false for
        // attachments, so attachments travel only if the returned choice says so.
        QCoro::Task<std::optional<SharedPublishChoice>> asking = SharedPublishDialog::ask(
            this, boat.name(), m_tables, snapshot, SharedPublishChoice{snapshot.keys(), false});
        const std::optional<SharedPublishChoice> choice = co_await std::move(asking);
        // Without a choice nothing is published, yet the code still goes on to the reload below:
        // m_busy is set by now, and returning here would leave the page on its loading sign.
        if (choice && guard.ok()) {
            // The publisher may report progress after the screen has been closed, since closing
            // does not stop the publishing. The QPointer turns null when the screen is destroyed,
            // and the callback then does nothing.
            QPointer<SharedBoatManagementScreen> self(this);
            SharedBoatPublisher publisher(CrewAccessService::instance());
            QCoro::Task<QString> publishing = publisher.publish(
                boat, choice->tables, snapshot,
                [self](const QString& text) {
                if (self)
                    self->setProgress(text);
                },
                choice->attachments, workspaceId);
            const QString published = co_await std::move(publishing);
            // The records must have gone into the workspace this page manages. Another id is
            // raised as an error before the success message, and the handler below shows it like a
            // failed publish.
            if (published != workspaceId)
                throw StateError(QStringLiteral("Workspace identity mismatch."));
            if (guard.ok())
                TransientBar::show(this, sharedText("Η κοινοποίηση ολοκληρώθηκε.", "Records published."));
        }
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error));
    }
    if (!guard.ok())
        co_return;
    // Cleared before the reload, because load draws the page while busy and would otherwise show
    // the last publishing text under the loading sign. The reload follows success, cancelling and
    // failure alike.
    m_progress.reset();
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// Has the same preconditions as publish, but the page's own data is not loaded again afterwards:
// the result is only told in a message, so the busy flag is cleared here.
QCoro::Task<> SharedBoatManagementScreen::syncMeters()
{
    if (m_busy || !owner() || !m_boat || !m_boat->id())
        co_return;
    m_busy = true;
    rebuild();
    ScreenGuard guard(this);
    // Kept as the JSON value it came as for the question below, and turned into text only for the
    // publisher.
    const JsonValue workspaceId = m_workspace.value(QStringLiteral("id"));
    try {
        SharedBoatPublisher publisher(CrewAccessService::instance());
        QCoro::Task<> syncing = publisher.syncCharterMeters(*m_boat->id(), managementText(workspaceId));
        co_await std::move(syncing);
        if (!guard.ok())
            co_return;
        // The number reported is read back from the shared boat after the sync, so it counts the
        // readings held there and not those just sent. An array of 3 gives a message with 3; an
        // empty array or a value that is no array counts as 0 and gives the message that none were
        // found.
        QCoro::Task<JsonValue> asking = CrewAccessService::instance().call(
            QStringLiteral("getSharedBoat"),
            JsonValue(JsonValue::Members{{QStringLiteral("boatId"), workspaceId},
                                         {QStringLiteral("includeCharterMeters"), JsonValue(true)}}));
        const JsonValue answer = co_await std::move(asking);
        const JsonValue meters = answer.value(QStringLiteral("charterMeters"));
        const qsizetype count = meters.isArray() ? meters.size() : 0;
        if (guard.ok()) {
            TransientBar::show(
                this,
                count > 0 ? sharedText("Το κοινό σκάφος παρέλαβε %1 μετρήσεις ναύλωσης.",
                                       "The shared boat received %1 charter readings.")
                                .arg(count)
                          : sharedText("Δεν βρέθηκαν ώρες παράδοσης ή επιστροφής στο συνδεδεμένο σκάφος.",
                                       "No charter check-in or check-out readings were found on the linked boat."));
        }
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error));
    }
    if (!guard.ok())
        co_return;
    m_busy = false;
    rebuild();
}

// Asks for the roster, lets the user pick a member who is not the owner and opens the boat as that
// member. The page is neither marked busy nor loaded again, as none of its fields change.
QCoro::Task<> SharedBoatManagementScreen::previewAsCrew()
{
    ScreenGuard guard(this);
    const JsonValue workspaceId = m_workspace.value(QStringLiteral("id"));
    // Only id and name are passed on. The owner flag and permissions of the own record stay
    // behind, so the opened page is not handed the owner's rights as if they were the member's.
    const JsonValue workspace(JsonValue::Members{{QStringLiteral("id"), workspaceId},
                                                 {QStringLiteral("name"), m_workspace.value(QStringLiteral("name"))}});
    try {
        QCoro::Task<JsonValue> asking = CrewAccessService::instance().call(
            QStringLiteral("roster"), JsonValue(JsonValue::Members{{QStringLiteral("boatId"), workspaceId}}));
        const JsonValue answer = co_await std::move(asking);
        std::vector<JsonValue> members;
        for (JsonValue& member : sharedRows(answer.value(QStringLiteral("members")))) {
            // A member without a role is kept; only the exact role owner is left out. The rows are
            // moved from the temporary list, which is not used again.
            if (member.value(QStringLiteral("role")) != JsonValue("owner"))
                members.push_back(std::move(member));
        }
        if (!guard.ok())
            co_return;
        const QString title = sharedText("Προβολή ως μέλος πληρώματος", "View as crew member");
        if (members.empty()) {
            QCoro::Task<std::optional<int>> telling = Dialogs::ask(
                this, title, sharedText("Δεν υπάρχουν ενεργά μέλη.", "No active members."),
                {sharedText("Κλείσιμο", "Close")}, true);
            co_await std::move(telling);
            co_return;
        }
        // Built in the order of members, so the position chosen in the dialog is also the index of
        // the member: choosing the second email gives 1 and therefore members[1].
        QStringList emails;
        for (const JsonValue& member : members)
            emails << managementText(member.value(QStringLiteral("email")));
        QCoro::Task<std::optional<int>> choosing = Dialogs::choose(this, title, emails);
        const std::optional<int> chosen = co_await std::move(choosing);
        // No answer and a position outside the list both end the preview quietly. The range is
        // tested before the index is used below.
        if (!chosen || *chosen < 0 || *chosen >= int(members.size()) || !guard.ok())
            co_return;
        const JsonValue& member = members[size_t(*chosen)];
        QCoro::Task<QVariant> viewing = RootNavigator::of(this).pushSharedBoat(
            {workspace, managementText(member.value(QStringLiteral("id"))),
             managementText(member.value(QStringLiteral("email")))});
        co_await std::move(viewing);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error));
    }
}

// Reads the records of the tables found by the last load and saves them as one JSON document. A
// load empties m_tables, so the closing reload must come after the reading; it also clears the
// busy flag, after a failure as well.
QCoro::Task<> SharedBoatManagementScreen::exportRecords()
{
    if (m_busy)
        co_return;
    m_busy = true;
    rebuild();
    ScreenGuard guard(this);
    const QString workspaceId = managementText(m_workspace.value(QStringLiteral("id")));
    try {
        QCoro::Task<JsonValue> reading = exportSharedSections(CrewAccessService::instance(), workspaceId, m_tables);
        const JsonValue sections = co_await std::move(reading);
        // A screen closed during the reading ends the export here, before a document is made and
        // saving begins.
        if (!guard.ok())
            co_return;
        const QByteArray document = sharedExportDocument(managementText(m_workspace.value(QStringLiteral("name"))),
                                                         m_workspace.value(QStringLiteral("profile")), sections,
                                                         Clock::instance().nowUtc());
        QCoro::Task<> saving = SharedBoatPublisher::saveBytes(sharedExportFileName(workspaceId), document);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error));
    }
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// Draws the whole page from the fields. The bar's widgets live as long as the screen and are
// updated in place, while the list is emptied and refilled. Callers therefore set their fields
// first and call this last.
void SharedBoatManagementScreen::rebuild()
{
    const AppTheme theme = AppTheme::current();
    const bool dark = ThemeController::instance().isDark();
    m_bar->setTitle(sharedText("Κοινή χρήση δεδομένων", "Shared data"));
    // The sign shows the theme a click leads to, not the present one: light while dark, dark while
    // light.
    m_theme->setIcon(
        nauticalIcon(dark ? NauticalIcon::LightMode : NauticalIcon::DarkMode, 24, theme.appBar.foreground));
    m_theme->setToolTip(sharedText("Αλλαγή θέματος", "Toggle theme"));
    m_theme->setAccessibleName(m_theme->toolTip());
    m_refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, theme.appBar.foreground));
    m_refresh->setToolTip(sharedText("Ανανέωση", "Refresh"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    m_refresh->setEnabled(!m_busy);

    m_list->clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(12);
    // While busy the list holds the loading sign and no cards, so another action cannot be started
    // from it. The stretch after the content takes the spare height and keeps it at the top.
    if (m_busy) {
        column->addWidget(buildLoadingBody(canvas));
        if (m_progress) {
            QLabel* line = plainLabel(*m_progress, 14, 500, theme.scheme.onSurfaceVariant, canvas);
            line->setObjectName(QStringLiteral("sharedManagementProgress"));
            line->setAlignment(Qt::AlignHCenter);
            column->addWidget(line);
        }
        column->addStretch(1);
        return;
    }
    buildContent();
    column->addStretch(1);
}

// Expects a list just emptied by rebuild and a page that is not busy. The profile card comes first
// and is always enabled, since it needs nothing from the load and stays useful after a failed one.
void SharedBoatManagementScreen::buildContent()
{
    const AppTheme theme = AppTheme::current();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->addWidget(managementCard(
        {"sharedManagementProfile", NauticalIcon::AccountCircle,
         sharedText("Το ναυτικό μου προφίλ", "My maritime profile"),
         sharedText("Στοιχεία ταυτότητας και άδεια Crew Manifest", "Identity details and Crew Manifest consent")},
        true, [this] { RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeIdentity)); }, canvas));
    // Holds the error of a load; failed actions speak through the transient bar instead. Returning
    // here leaves out the action cards, the information line and the footer, because the data
    // behind them was not read.
    if (m_error) {
        QFrame* card = columnCard(QStringLiteral("sharedManagementError"), canvas);
        QLabel* text = plainLabel(*m_error, 15, 500, theme.scheme.error, card);
        text->setObjectName(QStringLiteral("sharedManagementErrorText"));
        card->layout()->addWidget(text);
        column->addWidget(card);
        return;
    }
    QLabel* heading = plainLabel(sharedText("Επιλογές κοινοποίησης", "Sharing options"), 18, 700,
                                 theme.scheme.onSurface, canvas);
    heading->setObjectName(QStringLiteral("sharedManagementHeading"));
    column->addSpacing(8);
    column->addWidget(heading);

    // Which cards appear, their order and whether they are enabled is decided by
    // sharedManagementCards from the workspace and boat. The switch only adds sign, texts and
    // action. m_busy is false at this point, because rebuild returns earlier while busy.
    const std::vector<SharedManagementCard> cards = sharedManagementCards(m_workspace, m_boat, m_busy);
    for (const SharedManagementCard& card : cards) {
        switch (card.action) {
        case SharedManagementAction::Publish:
            column->addWidget(managementCard(
                {"sharedManagementPublish", NauticalIcon::CloudUpload,
                 sharedText("Κοινοποίηση προσωπικών στοιχείων", "Publish personal records"),
                 m_boat ? sharedText("Επίλεξε ποια στοιχεία θα κοινοποιηθούν.", "Choose which records to share.")
                        : sharedText("Δεν υπάρχει συνδεδεμένο προσωπικό σκάφος.",
                                     "No linked personal boat is available.")},
                card.enabled, [this] { publish(); }, canvas));
            break;
        case SharedManagementAction::SyncMeters:
            column->addWidget(managementCard(
                {"sharedManagementMeters", NauticalIcon::Refresh,
                 sharedText("Συγχρονισμός ωρομέτρων ναυλώσεων", "Sync charter meter readings"),
                 sharedText("Στέλνει τις ώρες παράδοσης και επιστροφής.", "Send check-in and check-out readings.")},
                card.enabled, [this] { syncMeters(); }, canvas));
            break;
        case SharedManagementAction::PreviewAsCrew:
            column->addWidget(managementCard(
                {"sharedManagementPreview", NauticalIcon::Visibility,
                 sharedText("Προβολή ως μέλος πληρώματος", "View as crew member"),
                 sharedText("Έλεγχος πρόσβασης μόνο για ανάγνωση.", "Check what a member can see in read-only mode.")},
                card.enabled, [this] { previewAsCrew(); }, canvas));
            break;
        case SharedManagementAction::Export:
            column->addWidget(managementCard(
                {"sharedManagementExport", NauticalIcon::Description,
                 sharedText("Εξαγωγή κοινών εγγραφών (JSON)", "Export shared records (JSON)"),
                 sharedText("Αποθήκευση αντιγράφου κοινών δεδομένων.", "Save a copy of shared records.")},
                card.enabled, [this] { exportRecords(); }, canvas));
            break;
        }
    }
    // The note speaks about sharing and exporting, so it is shown only when at least one action
    // card is offered. The footer below it does not depend on the cards.
    if (!cards.empty()) {
        auto* info = new QWidget(canvas);
        info->setObjectName(QStringLiteral("sharedManagementInfo"));
        auto* row = new QHBoxLayout(info);
        row->setContentsMargins(4, 8, 4, 0);
        row->setSpacing(10);
        auto* sign = new QLabel(info);
        sign->setPixmap(managementInfoPixmap(theme.scheme.onSurfaceVariant, canvas->devicePixelRatioF()));
        row->addWidget(sign, 0, Qt::AlignTop);
        QLabel* text = plainLabel(
            sharedText("Οι κοινές αλλαγές αποθηκεύονται online. Η προσωπική βάση και το Drive backup δεν "
                       "ενημερώνονται αυτόματα. Η εξαγωγή δεν περιλαμβάνει συνημμένα.",
                       "Shared changes are saved online. Personal data and Drive backups do not update "
                       "automatically. Export excludes attachments."),
            13, 400, theme.scheme.onSurfaceVariant, info);
        text->setObjectName(QStringLiteral("sharedManagementInfoText"));
        // The stretch factor gives the text the remaining width, while the sign keeps its own size
        // and stays level with the first line when the text wraps.
        row->addWidget(text, 1);
        column->addWidget(info);
    }
    QLabel* footer = plainLabel(
        sharedText("Κοινά δεδομένα · Ανανέωση για τις τελευταίες αλλαγές", "Shared data · Refresh for recent changes"),
        12, 400, theme.scheme.onSurfaceVariant, canvas);
    footer->setObjectName(QStringLiteral("sharedManagementFooter"));
    footer->setAlignment(Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(footer);
}

} // namespace pelorin
