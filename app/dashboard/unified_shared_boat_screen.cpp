/*
 * Opens the database of one shared workspace and shows a dashboard for it inside a nested
 * navigator. Loads and membership checks set the loading, error and revoked fields, and showState
 * then swaps the single body page to match them. Outside a preview the membership is asked again
 * on a timer, when the screen is shown and when the app returns to the foreground. The coroutines
 * keep their own hold on the database and a guarded pointer to the screen, since the screen may go
 * while they wait; a load counter tells a late answer from a current one.
 */
#include "app/dashboard/unified_shared_boat_screen.h"

#include "app/boats/boat_database_scope.h"
#include "app/core/app_foreground.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/crew_boat_rules.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/sharing/shared_boat_database.h"
#include "app/sharing/shared_document_attachments.h"
#include "app/store/records_notifier.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/load_failure_panel.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Closing does not wait: the database ends its queued work and is freed here afterwards.
QCoro::Task<> sharedViewCloseLater(std::shared_ptr<SharedBoatDatabase> database)
{
    // The parameter is held by the coroutine itself, which keeps the database alive until close
    // has ended. The destructor does not wait for the result, so an exception has to stop here.
    try {
        QCoro::Task<> closing = database->close();
        co_await std::move(closing);
    } catch (const std::exception&) {
        // Nothing is left to show it on.
    }
}

// The asking page is gone once the view reloaded or the user left it.
bool sharedViewStillShown(const QPointer<QWidget>& screen)
{
    // The pointer is tested first, as the navigator can only be looked up from a living widget.
    return screen && RootNavigator::of(screen).isCurrent(RootNavigator::pageContaining(screen));
}

QVBoxLayout* sharedViewColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

UnifiedSharedBoatScreen::UnifiedSharedBoatScreen(JsonValue workspace, std::optional<QString> previewMemberId,
                                                 std::optional<QString> previewName, QWidget* parent)
    : QWidget(parent), m_workspace(std::move(workspace)), m_previewMemberId(std::move(previewMemberId)),
      m_previewName(std::move(previewName))
{
    setObjectName(QStringLiteral("sharedBoatScreen"));
    // Installs the layout that showState adds its pages to, so it has to come before load.
    sharedViewColumn(this);
    // The loading and error pages take their colours when built; the dashboard follows a
    // theme switch itself and must not be closed for one.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        if (!m_pages)
            showState();
    });
    // A workspace deleted or a membership taken on another computer reaches no notice here.
    if (!m_previewMemberId) {
        connect(&AppForeground::instance(), &AppForeground::changed, this, [this](bool foreground) {
            if (foreground)
                check();
        });
    }
    // Runs up to its first wait before returning, so the loading page is already in place when the
    // constructor ends.
    load();
}

UnifiedSharedBoatScreen::~UnifiedSharedBoatScreen()
{
    // The screen gives up its share here; a load or check still waiting holds a share of its own.
    if (m_database)
        sharedViewCloseLater(std::move(m_database));
}

QWidget* UnifiedSharedBoatScreen::fromRoute(const QVariant& arguments)
{
    SharedBoatArguments given = SharedBoatArguments::fromMap(arguments.toMap());
    return new UnifiedSharedBoatScreen(std::move(given.workspace), std::move(given.previewMemberId),
                                       std::move(given.previewName));
}

RootNavigator* UnifiedSharedBoatScreen::pages() const
{
    return m_pages;
}

QString UnifiedSharedBoatScreen::language() const
{
    return LanguageController::instance().language();
}

QString UnifiedSharedBoatScreen::workspaceId() const
{
    return crewFieldText(m_workspace, QStringLiteral("id"));
}

QCoro::Task<> UnifiedSharedBoatScreen::load()
{
    QPointer<UnifiedSharedBoatScreen> self(this);
    // Each load takes a new number. If load 1 is still waiting when load 2 starts, load 1 later
    // finds 1 against 2 and leaves without touching the screen, and load 2 settles the state.
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    showState();
    // The database is made once and kept for later loads. Its callback tests a guarded pointer
    // because the database can outlive the screen while it closes.
    if (!m_database) {
        m_database = std::make_shared<SharedBoatDatabase>(workspaceId(), m_previewMemberId);
        m_database->setRightsChanged([self] {
            if (self)
                self->followRights();
        });
    }
    // Held by this frame too: the view may close while the database works.
    const std::shared_ptr<SharedBoatDatabase> database = m_database;
    std::optional<QString> failure;
    try {
        // A reload refreshes an open database, while a retry after a failed opening opens it if it
        // is still not open.
        QCoro::Task<> loading = database->isOpen() ? database->refresh() : database->open();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    // Closed meanwhile, or a newer load has taken over.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    // Tied to this load's failure, so a load that succeeds clears an earlier revocation.
    m_revoked = failure && database->revoked();
    // Tested before the error text is stored, because closeDeleted either closes the page or sets
    // a text of its own.
    if (failure && database->deleted()) {
        closeDeleted();
        co_return;
    }
    if (failure)
        m_error = std::move(failure);
    else
        ++m_reloadCount;
    showState();
}

void UnifiedSharedBoatScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and start nothing. The last condition keeps it to one timer at a time.
    if (event->spontaneous() || m_previewMemberId || m_checkTimer)
        return;
    m_checkTimer = TimerSource::instance().periodic(NotificationCenterButton::kRefreshInterval, [this] { check(); });
    // Back from a page that covered it: asked at once.
    check();
}

void UnifiedSharedBoatScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a hide from inside the program ends the timer; minimising the window leaves it running.
    if (!event->spontaneous())
        m_checkTimer.reset();
}

void UnifiedSharedBoatScreen::check()
{
    // Only a boat in front of the user, once loaded, and one question at a time.
    if (m_loading || m_checking || !m_pages || !m_database || !RootNavigator::of(this).isCurrent(this))
        return;
    checkQuietly();
}

QCoro::Task<> UnifiedSharedBoatScreen::checkQuietly()
{
    // Set before the first wait, so check turns further calls away while this question is open.
    m_checking = true;
    const QPointer<UnifiedSharedBoatScreen> self(this);
    // Remembers which load the question belongs to: an answer to a question asked during load 3 is
    // ignored once load 4 has begun.
    const int generation = m_loadGeneration;
    const std::shared_ptr<SharedBoatDatabase> database = m_database;
    QCoro::Task<CrewMembership> asking = database->checkMembership();
    const CrewMembership membership = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared before the returns below, or an ignored answer would block all later checks.
    m_checking = false;
    // A load since then has its own answer.
    if (membership == CrewMembership::Held || generation != m_loadGeneration || m_loading)
        co_return;
    if (membership == CrewMembership::Deleted) {
        closeDeleted();
        co_return;
    }
    // Any answer other than Held or Deleted ends up here and replaces the dashboard with the
    // reason, without a retry button.
    m_revoked = true;
    m_error = errorText(crewAccessRevoked());
    showState();
}

void UnifiedSharedBoatScreen::closeDeleted()
{
    // Nothing is left to ask about, whichever way the page goes from here.
    m_checkTimer.reset();
    // When this succeeds the screen's fields are left alone. Otherwise the screen stays, and the
    // lines below turn it into an error page.
    if (RootNavigator::closeGonePage(this))
        return;
    // No retry brings it back.
    m_revoked = true;
    m_error = pickText(language(), "Το σκάφος δεν είναι πια διαθέσιμο.", "The boat is no longer available.");
    showState();
}

void UnifiedSharedBoatScreen::showState()
{
    // The pages above the dashboard close at once, their openers told.
    if (m_pages)
        m_pages->popUntilRoot();
    // Loading wins over an error and an error over the dashboard, so callers set the fields before
    // they call. Each builder clears or replaces m_pages, which is why the nested pages are closed
    // before this line.
    QWidget* next = m_loading ? buildLoadingPage() : m_error ? buildErrorPage() : buildShownPage();
    // The old page may be the one whose handler asked for this: freed once it has returned.
    discardLater(m_body);
    m_body = next;
    layout()->addWidget(next);
}

QWidget* UnifiedSharedBoatScreen::buildLoadingPage()
{
    // The navigator and the scope host belong to the page about to be discarded. Null pointers
    // keep check and followRights away from them and let a theme switch rebuild this page.
    m_pages = nullptr;
    m_scopeHost = nullptr;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("sharedBoatLoading"));
    sharedViewColumn(page)->addWidget(buildLoadingBody(page));
    return page;
}

QWidget* UnifiedSharedBoatScreen::buildErrorPage()
{
    m_pages = nullptr;
    m_scopeHost = nullptr;
    const QString lang = language();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("sharedBoatError"));
    QVBoxLayout* column = sharedViewColumn(page);
    auto* bar = new NauticalAppBar(page);
    bar->setTitle(crewFieldText(m_workspace, QStringLiteral("name")));
    column->addWidget(bar);
    // Set for a withdrawn membership and for a deleted boat that could not be closed.
    if (m_revoked) {
        // No retry can bring the access back: the reason and the way back only.
        QLabel* reason = plainLabel(m_error.value_or(QString()), 15, 400, &ColorScheme::error, page);
        reason->setObjectName(QStringLiteral("loadError"));
        reason->setAlignment(Qt::AlignCenter);
        reason->setWordWrap(true);
        reason->setContentsMargins(24, 0, 24, 0);
        column->addWidget(reason, 1);
        return page;
    }
    // Retry runs the whole load again on the same database object.
    column->addWidget(buildLoadFailureBody(page, m_error.value_or(QString()), pickText(lang, "Επανάληψη", "Retry"),
                                           [this] { load(); }),
                      1);
    return page;
}

QWidget* UnifiedSharedBoatScreen::buildShownPage()
{
    const QString lang = language();
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("sharedBoatShown"));
    QVBoxLayout* column = sharedViewColumn(page);
    // The banner stands outside the nested navigator, so it stays visible above whatever page is
    // opened there.
    if (m_previewMemberId) {
        auto* bar = new NauticalAppBar(page);
        bar->setObjectName(QStringLiteral("previewBanner"));
        bar->setTitle(pickText(lang, "Προβολή ως ", "Viewing as ") + m_previewName.value_or(QString()));
        auto* exit = new QPushButton(pickText(lang, "Έξοδος προβολής", "Exit preview"), bar);
        exit->setObjectName(QStringLiteral("exitPreviewButton"));
        exit->setProperty("onBar", true);
        exit->setCursor(Qt::PointingHandCursor);
        // Looks up the navigator that holds this screen, not the nested one, so the whole preview
        // closes.
        connect(exit, &QPushButton::clicked, this, [this] { RootNavigator::of(this).popPage(this); });
        bar->addAction(exit);
        column->addWidget(bar);
    }
    // The scope's host: every page of the nested stack is below it.
    auto* host = new QWidget(page);
    host->setObjectName(QStringLiteral("sharedBoatScopeHost"));
    QVBoxLayout* hostColumn = sharedViewColumn(host);
    column->addWidget(host, 1);

    // placeScope works on this member, so it is set first. The scope must be in place before the
    // dashboard below is constructed.
    m_scopeHost = host;
    placeScope();

    m_pages = new RootNavigator(host);
    hostColumn->addWidget(m_pages);
    // Made inside the stack, so it finds the scope while it is built.
    auto* dashboard = new DashboardScreen(1, crewFieldText(m_database->workspace(), QStringLiteral("name")), lang,
                                          m_pages);
    m_pages->setRoot(dashboard);
    return page;
}

// Runs for each newly shown page and again when the rights change, so the scope carries the
// workspace as the database holds it at that moment.
void UnifiedSharedBoatScreen::placeScope()
{
    auto record = std::make_shared<JsonValue>(m_database->workspace());
    // This value comes from the workspace the screen was opened with, not from the database's
    // record.
    record->insert(QStringLiteral("localBoatUuid"), m_workspace.value(QStringLiteral("localBoatUuid")));
    const std::shared_ptr<SharedBoatDatabase> database = m_database;
    const QPointer<UnifiedSharedBoatScreen> self(this);
    BoatDatabaseScope::Fields fields;
    // A plain pointer into the database. The rowExists callback below holds a share of the
    // database, which keeps this pointer valid for as long as that callback is kept.
    fields.database = &database->records();
    fields.boat = std::move(record);
    // A page may call this late; with the screen gone the task simply ends.
    fields.reload = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    fields.rowExists = [database](const QString& table, const QString& field, const JsonValue& value) {
        return database->exists(table, field, value);
    };
    fields.attachments = [self](QWidget* screen, const QString& documentKey) -> QCoro::Task<> {
        if (self)
            co_await self->attachments(screen, documentKey);
    };
    BoatDatabaseScope::place(m_scopeHost, std::move(fields));
}

void UnifiedSharedBoatScreen::followRights()
{
    // The pages shown stay; those whose controls follow the rights build them again.
    if (!m_scopeHost || !m_database)
        return;
    // The new scope goes in before the notice, so that pages rebuilding on the notice read the new
    // rights.
    placeScope();
    RecordsNotifier::instance().announce(
        {{QString::fromLatin1(BoatDatabaseScope::kRightsNotice)}, std::nullopt, &m_database->records()});
}

// Finds the document, offers the actions the member's rights allow, runs the chosen one and
// reloads after a change. The key is taken by value because the coroutine outlives the caller's
// argument.
QCoro::Task<> UnifiedSharedBoatScreen::attachments(QWidget* screen, QString documentKey)
{
    if (m_previewMemberId || !m_database)
        co_return;
    const QPointer<UnifiedSharedBoatScreen> self(this);
    // Two guards for two widgets: the page that asked, which carries the dialogs, and this screen,
    // which is reloaded at the end. Either may go during a wait.
    const QPointer<QWidget> asking(screen);
    const std::shared_ptr<SharedBoatDatabase> database = m_database;
    const QString lang = language();
    try {
        // Works on the database by reference, which the shared pointer above keeps alive across
        // the waits.
        const SharedDocumentAttachments files(*database, workspaceId());
        QCoro::Task<SharedDocumentRecord> finding = files.find(documentKey);
        const SharedDocumentRecord record = co_await std::move(finding);
        if (!asking)
            co_return;
        const std::vector<SharedAttachmentAction> actions = sharedAttachmentActions(
            record.attachmentName.has_value(), database->can(QStringLiteral("documents"), QStringLiteral("download")),
            database->can(QStringLiteral("documents"), QStringLiteral("update")));
        // An attachment stored with an empty name still counts as present for the actions above,
        // but the dialog then needs the general title.
        const QString title = record.attachmentName && !record.attachmentName->isEmpty()
            ? *record.attachmentName
            : pickText(lang, "Επισυναπτόμενο αρχείο", "Attachment");
        if (actions.empty()) {
            // Only the name: nothing this member may do with it.
            QCoro::Task<bool> shown = Dialogs::confirm(asking, title, QString(), pickText(lang, "Κλείσιμο", "Close"),
                                                       QString());
            co_await std::move(shown);
            co_return;
        }
        QStringList options;
        // The options keep the order of the actions, so the chosen index leads straight back to
        // its action.
        for (const SharedAttachmentAction action : actions)
            options.push_back(sharedAttachmentActionText(action, lang));
        QCoro::Task<std::optional<int>> choosing = Dialogs::choose(asking, title, options);
        const std::optional<int> chosen = co_await std::move(choosing);
        // A dialog closed without a choice gives no value. The range test protects the index used
        // in the switch.
        if (!chosen || *chosen < 0 || *chosen >= int(actions.size()) || !asking)
            co_return;
        switch (actions[std::size_t(*chosen)]) {
        case SharedAttachmentAction::Download: {
            QCoro::Task<> downloading = files.download(record);
            co_await std::move(downloading);
            // A download changes nothing in the workspace, so it skips the reload that the other
            // two actions break out to.
            co_return;
        }
        case SharedAttachmentAction::Choose: {
            QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile(
                {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")},
                QStringLiteral("documents"));
            const std::optional<QString> path = co_await std::move(picking);
            // With no file picked nothing has changed, so there is no reload either.
            if (!path)
                co_return;
            QCoro::Task<> uploading = files.upload(record, *path);
            co_await std::move(uploading);
            break;
        }
        case SharedAttachmentAction::Remove: {
            QCoro::Task<> removing = files.remove(record);
            co_await std::move(removing);
            break;
        }
        }
    } catch (const std::exception& error) {
        // The error is shown only while the asking page is the current one; in either case a
        // failed action ends without a reload.
        if (sharedViewStillShown(asking))
            TransientBar::showError(asking, error);
        co_return;
    }
    // Reached after an upload or a removal. The reload closes the nested pages, shows the loading
    // page and then builds the dashboard anew.
    if (self) {
        QCoro::Task<> reloading = self->load();
        co_await std::move(reloading);
    }
}

} // namespace pelorin
