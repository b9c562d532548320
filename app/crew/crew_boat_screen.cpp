/*
 * Shows one workspace's members, invitations and tasks, and sends the user's changes to the crew
 * function. What is read passes from fetch through take into rebuild. load empties the lists and
 * shows progress meanwhile, while pollQuietly touches the screen only when something differs.
 * mutate reloads after its own call, and sendTask leaves the reload to editTask. m_loading keeps
 * changes and reads apart, m_loadGeneration tells a quiet read that something newer has begun, and
 * m_followPending keeps a notice until the page can read.
 */
#include "app/crew/crew_boat_screen.h"

#include "app/account/account_profile_rules.h"
#include "app/account/assistance_profile_port.h"
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/crew/crew_access_editor_screen.h"
#include "app/crew/crew_access_form.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/crew_members_section.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/crew_task_editor_screen.h"
#include "app/crew/crew_tasks_section.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/dialogs.h"
#include "app/ui/form_dialog.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "app/store/records_watch.h"

#include <QFrame>
#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace pelorin {

namespace {

QString crewBoatLanguage()
{
    return LanguageController::instance().language();
}

// One operation of the workspace; when the crew function refuses it, a revoked membership is the
// reason given before the function's own message.
QCoro::Task<JsonValue> explainedCrewCall(QString op, JsonValue arguments)
{
    // Taken before the call moves arguments away, because the membership check after a failure
    // still needs it.
    const QString workspaceId = crewFieldText(arguments, QStringLiteral("boatId"));
    // A co_await is not allowed inside a catch block, so the exception is kept here and the
    // membership is checked after the handler has ended.
    std::exception_ptr failure;
    try {
        QCoro::Task<JsonValue> calling = CrewAccessService::instance().call(op, std::move(arguments));
        co_return co_await std::move(calling);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    QCoro::Task<bool> checking = crewMembershipHolds(workspaceId);
    if (!co_await std::move(checking))
        throw crewAccessRevoked();
    // The membership still holds, so the caller gets the first exception back with its own type
    // and message.
    std::rethrow_exception(failure);
}

// The signed-in account's name: the display name it keeps on the assistance network, else the
// name of its sign-in; empty when it has neither.
QCoro::Task<QString> crewAccountName()
{
    // A profile that cannot be read is only logged. The name then comes from the sign-in, just as
    // when the profile has no display name.
    try {
        QCoro::Task<JsonValue> reading = AssistanceProfilePort::instance().getMyProfile();
        const JsonValue profile = co_await std::move(reading);
        if (const std::optional<QString> name = CrewProfileFields::fromProfile(profile).displayName)
            co_return *name;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Account display name unread: ") + errorText(error));
    }
    const std::optional<CloudUser>& user = CloudAuthentication::instance().currentUser();
    co_return user ? user->displayName.trimmed() : QString();
}

} // namespace

// The screen is created without a parent, so the caller has to take it over.
QWidget* CrewBoatScreen::fromRoute(const QVariant& arguments)
{
    CrewBoatArguments page = CrewBoatArguments::fromMap(arguments.toMap());
    return new CrewBoatScreen(std::move(page.workspace), page.showMembers, page.showTasks, page.preview);
}

CrewBoatScreen::CrewBoatScreen(JsonValue workspace, bool showMembers, bool showTasks, bool preview, QWidget* parent)
    : QWidget(parent), m_boat(std::move(workspace)), m_showMembers(showMembers), m_showTasks(showTasks),
      m_preview(preview)
{
    setObjectName(QStringLiteral("crewBoatScreen"));
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_list = frame.list;
    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(QStringLiteral("crewBoatRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setCursor(Qt::PointingHandCursor);
    // A QCoro task starts at once and runs on when the returned Task is dropped, so the handlers
    // here need not keep it.
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    m_bar->addAction(m_refresh);
    // Texts, icons and colours are chosen inside rebuild, so a change of theme or language needs
    // no new read.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewBoatScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CrewBoatScreen::rebuild);
    // An answered invitation, heard by the notification centre or this program's own answer.
    new RecordsWatch(
        RecordsScope{nullptr,
                     std::nullopt,
                     {QString::fromLatin1(CrewInvitations::kResponsesNotice),
                      QString::fromLatin1(CrewInvitations::kWorkspacesNotice)}},
        [this] { follow(); }, this);
    // An answer given on another computer reaches no notice here: the members page reads the
    // crew again at the notification bell's pace, and on return to the foreground, while shown.
    if (m_showMembers) {
        // The tick itself decides nothing: poll checks whether the page may read at that moment.
        m_pollTimer = TimerSource::instance().periodic(NotificationCenterButton::kRefreshInterval, [this] { poll(); });
        connect(&AppForeground::instance(), &AppForeground::changed, this, [this](bool foreground) {
            if (foreground)
                poll();
        });
    }
    rebuild();
    load();
}

CrewBoatScreen::~CrewBoatScreen() = default;

void CrewBoatScreen::follow()
{
    // Under one of its own editors, or reading already: once it is back, or the read is done.
    if (m_editorOpen || m_loading) {
        // This case has to come before the m_hidden one. An editor hides this page too, and
        // showEvent reads nothing on the way back from it, so a plain return would lose the
        // notice.
        m_followPending = true;
        return;
    }
    // Under another page: it reads everything again when shown.
    if (m_hidden)
        return;
    load();
}

void CrewBoatScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window, and do not mean
    // that another page covered this one. On the first show m_hidden is still false, so the
    // constructor's load is not repeated.
    if (!m_hidden || event->spontaneous())
        return;
    m_hidden = false;
    // Back from its own editor: a save reloads by itself, leaving unsaved reads nothing again
    // unless the crew answered meanwhile (see the editors' own return).
    if (std::exchange(m_editorOpen, false))
        return;
    if (!m_loading)
        load();
}

void CrewBoatScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window is not marked as hidden, so restoring it starts no reload.
    if (!event->spontaneous())
        m_hidden = true;
}

bool CrewBoatScreen::manager() const
{
    return crewManager(m_boat);
}

// While a load is running nothing starts here, since that load looks at m_followPending itself
// when it ends.
void CrewBoatScreen::readIfFollowing()
{
    if (m_followPending && !m_loading)
        load();
}

// Changes none of the screen's fields, so load and pollQuietly can each decide what to do with the
// result. The guard is asked again after each co_await, because the page may have closed during
// the wait.
QCoro::Task<std::optional<CrewBoatLoad>> CrewBoatScreen::fetch()
{
    ScreenGuard guard(this);
    QCoro::Task<CrewBoatLoad> loading = loadCrewBoat(m_boat, m_preview);
    CrewBoatLoad loaded = co_await std::move(loading);
    if (!guard.ok())
        co_return std::nullopt;
    // The roster lists the owner's own entry without names or e-mail; to the owner it is his
    // account, named as the account names him.
    if (loaded.boat.value(QStringLiteral("owner")) == JsonValue(true)) {
        // loaded lives in the coroutine's frame, so the reference to member stays valid across the
        // co_await below.
        for (JsonValue& member : loaded.members) {
            if (member.value(QStringLiteral("role")) == JsonValue("owner") && crewPersonTitle(member).isEmpty()) {
                QCoro::Task<QString> naming = crewAccountName();
                const QString name = co_await std::move(naming);
                if (!guard.ok())
                    co_return std::nullopt;
                // The whole account name goes into firstName, and when it is empty the card title
                // falls back to the e-mail. Both are filled in before the result is returned, so
                // pollQuietly compares entries completed in the same way. Filled in later, the
                // owner's entry would look changed at each poll.
                member.insert(QStringLiteral("email"), CurrentUser::instance().email());
                member.insert(QStringLiteral("firstName"), name);
            }
        }
    }
    co_return loaded;
}

// Replaces everything a read delivers in one go, so the lists and m_error belong to the same read.
// m_actionError comes from a change and not from a read, so it stays as it is here.
void CrewBoatScreen::take(CrewBoatLoad loaded)
{
    m_boat = std::move(loaded.boat);
    m_members = std::move(loaded.members);
    m_invites = std::move(loaded.invites);
    m_tasks = std::move(loaded.tasks);
    m_error = std::move(loaded.error);
}

QCoro::Task<> CrewBoatScreen::load()
{
    // What was announced before this read is in it.
    m_followPending = false;
    // Makes a quiet read that is still under way drop its result, which may be older than this
    // one.
    ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    m_actionError.reset();
    m_members.clear();
    m_invites.clear();
    m_tasks.clear();
    // With m_loading set this draws the progress body, so the emptied lists are not seen as an
    // empty crew.
    rebuild();
    ScreenGuard guard(this);
    QCoro::Task<std::optional<CrewBoatLoad>> fetching = fetch();
    std::optional<CrewBoatLoad> loaded = co_await std::move(fetching);
    // fetch gives nothing only when the page is gone, so no screen is left waiting with m_loading
    // still true.
    if (!guard.ok() || !loaded)
        co_return;
    take(std::move(*loaded));
    m_loading = false;
    rebuild();
    // However many notices came during the read, one more read covers them. If the page is
    // covered, the flag stays set for readIfFollowing, or showEvent reads anyway.
    if (m_followPending && !m_editorOpen && !m_hidden)
        load();
}

void CrewBoatScreen::poll()
{
    // Only the page in front of the user reads, and never over a read or a change of its own.
    const QWidget* page = RootNavigator::pageContaining(this);
    // m_polling allows one quiet read at a time, so a slow answer does not let ticks pile up. A
    // screen that is in no navigator page does not read either.
    if (m_loading || m_polling || m_editorOpen || m_hidden || !page || !RootNavigator::of(this).isCurrent(page))
        return;
    pollQuietly();
}

QCoro::Task<> CrewBoatScreen::pollQuietly()
{
    m_polling = true;
    // Remembered for comparison after the wait. If the read starts at 4 and the user revokes a
    // member meanwhile, mutate raises the count to 5 and this result is dropped.
    const int generation = m_loadGeneration;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<CrewBoatLoad>> fetching = fetch();
    std::optional<CrewBoatLoad> loaded = co_await std::move(fetching);
    if (!guard.ok() || !loaded)
        co_return;
    // Reset before the checks below, because their early returns would otherwise leave it set and
    // stop all later polls.
    m_polling = false;
    // A load or change of the page's own since then read later than this.
    if (generation != m_loadGeneration || m_loading)
        co_return;
    // The list is rebuilt only when the crew changed, so a quiet read moves nothing on screen.
    if (loaded->boat == m_boat && loaded->members == m_members && loaded->invites == m_invites
        && loaded->tasks == m_tasks && loaded->error == m_error)
        co_return;
    // A result that carries an error counts as a difference too: the error card then replaces the
    // lists until a later read brings them back.
    take(std::move(*loaded));
    rebuild();
}

QCoro::Task<> CrewBoatScreen::mutate(QString op, JsonValue arguments)
{
    if (m_loading) {
        // Sent now, the change would be lost under the reload; the user tries again instead.
        TransientBar::show(
            this, pickText(crewBoatLanguage(), "Η οθόνη φορτώνει ακόμη· δοκίμασε ξανά.", "Still loading, try again."));
        co_return;
    }
    // From here until the reload ends, other changes are refused, polls are skipped and notices
    // wait. The raised count also drops a quiet read that began before the change.
    m_loading = true;
    ++m_loadGeneration;
    rebuild();
    JsonValue sent = JsonValue::object();
    sent.insert(QStringLiteral("boatId"), m_boat.value(QStringLiteral("id")));
    for (const auto& [key, value] : arguments.members())
        sent.insert(key, value);
    QCoro::Task<> calling = awaitCallThenReload(
        this, explainedCrewCall(op, std::move(sent)),
        [this](const QString& failure) {
        // mutate has not emptied the lists, so clearing m_loading brings them back under the
        // message without another read.
        m_actionError = failure;
        m_loading = false;
        rebuild();
        },
        [this] { return load(); });
    co_await std::move(calling);
}

// Both parameters are taken by value, so they outlive the button handler that built them while the
// question is open.
QCoro::Task<> CrewBoatScreen::confirm(QString op, JsonValue arguments)
{
    ScreenGuard guard(this);
    const QString language = crewBoatLanguage();
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(language, "Επιβεβαίωση", "Confirm"),
        pickText(language, "Να προχωρήσει η ενέργεια;", "Continue with this action?"),
        pickText(language, "Συνέχεια", "Continue"), pickText(language, "Ακύρωση", "Cancel"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    // A reload may have begun while the question was open, so mutate tests m_loading again before
    // it sends anything.
    QCoro::Task<> running = mutate(std::move(op), std::move(arguments));
    co_await std::move(running);
}

QCoro::Task<> CrewBoatScreen::accessEditor(std::optional<JsonValue> record)
{
    ScreenGuard guard(this);
    const CrewAccessForm form = record ? CrewAccessForm::fromRecord(*record) : CrewAccessForm::newInvite();
    // Set before the editor covers the page, so that follow and poll already see it. It is cleared
    // in showEvent and not here, when the page is shown again.
    m_editorOpen = true;
    QCoro::Task<std::optional<CrewAccessForm>> editing = pushForm<CrewAccessForm>(
        this, new CrewAccessEditorScreen(m_boat.value(QStringLiteral("id")), form));
    const std::optional<CrewAccessForm> saved = co_await std::move(editing);
    if (!guard.ok())
        co_return;
    if (!saved) {
        readIfFollowing();
        co_return;
    }
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
    // After a failed reload the error card is on screen, and the success message is left out.
    if (!guard.ok() || m_error)
        co_return;
    TransientBar::show(
        this, pickText(crewBoatLanguage(), "Τα στοιχεία αποθηκεύτηκαν επιτυχώς.", "Details saved successfully."));
}

QCoro::Task<> CrewBoatScreen::editTask(std::optional<JsonValue> task)
{
    ScreenGuard guard(this);
    // The editor is a page of its own and may call back after this screen is gone, so it gets a
    // pointer that turns null and not a bare this.
    QPointer<CrewBoatScreen> self(this);
    auto* editor = new CrewTaskEditorScreen(SharedTaskForm::fromTask(task ? &*task : nullptr), m_members, manager(),
                                            [self](SharedTaskForm form) -> QCoro::Task<> {
                                                // Throwing tells the editor that nothing was sent; a
                                                // plain return would look like a save. The lambda is
                                                // no coroutine, so this exception leaves the call
                                                // itself, while those of sendTask appear when its
                                                // task is awaited.
                                                if (!self)
                                                    throw StateError(QStringLiteral("The crew page was closed."));
                                                return self->sendTask(std::move(form));
                                            });
    m_editorOpen = true;
    QCoro::Task<std::optional<SharedTaskForm>> editing = pushForm<SharedTaskForm>(this, editor);
    const std::optional<SharedTaskForm> saved = co_await std::move(editing);
    if (!guard.ok())
        co_return;
    if (!saved) {
        readIfFollowing();
        co_return;
    }
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// Unlike mutate it neither sets m_loading nor reloads, and a failure goes to the editor as an
// exception instead of into m_actionError. The reload follows in editTask once the editor returns
// a saved form.
QCoro::Task<> CrewBoatScreen::sendTask(SharedTaskForm form)
{
    if (m_loading)
        // Sent now, the change would be lost under the reload; the editor keeps it for another try.
        throw AppError(
            pickText(crewBoatLanguage(), "Η οθόνη φορτώνει ακόμη· δοκίμασε ξανά.", "Still loading, try again."));
    JsonValue sent = JsonValue::object();
    sent.insert(QStringLiteral("boatId"), m_boat.value(QStringLiteral("id")));
    // Held in a local because a temporary inside the loop's range expression could be destroyed
    // before the loop runs.
    const JsonValue arguments = form.arguments();
    for (const auto& [key, value] : arguments.members())
        sent.insert(key, value);
    QCoro::Task<JsonValue> calling = explainedCrewCall(form.operation(), std::move(sent));
    co_await std::move(calling);
}

void CrewBoatScreen::rebuild()
{
    const QString language = crewBoatLanguage();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(crewBoatTitle(m_boat, m_showMembers, m_showTasks, language));
    m_refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, theme.appBar.foreground));
    const QString refreshLabel = pickText(language, "Ανανέωση", "Refresh");
    m_refresh->setToolTip(refreshLabel);
    m_refresh->setAccessibleName(refreshLabel);
    m_refresh->setEnabled(!m_loading);

    // The content is built anew from the fields each time, so no pointer to a widget in the list
    // may be kept across a rebuild.
    m_list->clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(16);
    if (m_loading) {
        column->addWidget(buildLoadingBody(canvas));
        return;
    }
    // When both are set the load's error is shown, and the return below then leaves out the lists.
    // An operation's error alone lets the sections follow.
    if (m_error || m_actionError) {
        QFrame* card = columnCard(QStringLiteral("crewBoatError"), canvas);
        QLabel* text = plainLabel(m_error ? *m_error : *m_actionError, 15, 500, theme.scheme.error, card);
        text->setObjectName(QStringLiteral("crewBoatErrorText"));
        text->setWordWrap(true);
        card->layout()->addWidget(text);
        column->addWidget(card);
    }
    if (m_error) {
        column->addStretch(1);
        return;
    }
    // m_boat is replaced by each read, so a viewer who gains or loses the captain role sees the
    // section come or go at the next rebuild.
    if (m_showMembers && manager()) {
        const CrewMembersActions actions{[this] { accessEditor(std::nullopt); },
                                         [this](const JsonValue& record) { accessEditor(record); },
                                         [this](const JsonValue& member) {
            JsonValue arguments = JsonValue::object();
            arguments.insert(QStringLiteral("memberId"), member.value(QStringLiteral("id")));
            // The revision sent is that of the record the card was built from, even if the member
            // has changed on the server since.
            arguments.insert(QStringLiteral("revision"), member.value(QStringLiteral("revision")));
            confirm(QStringLiteral("revokeMember"), std::move(arguments));
                                         },
                                         [this](const JsonValue& invite) {
            JsonValue arguments = JsonValue::object();
            arguments.insert(QStringLiteral("inviteId"), invite.value(QStringLiteral("id")));
            confirm(QStringLiteral("cancelInvite"), std::move(arguments));
        }};
        const bool owner = m_boat.value(QStringLiteral("owner")) == JsonValue(true);
        column->addWidget(buildCrewMembersSection(m_members, m_invites, owner, language, actions, canvas));
    }
    if (m_showTasks) {
        // A null task asks for a new one. An existing task is copied into the optional, because
        // editTask goes on after a load has emptied m_tasks.
        const CrewTasksActions actions{
            [this](const JsonValue* task) { editTask(task ? std::optional<JsonValue>(*task) : std::nullopt); },
            [this](const JsonValue& task) {
            JsonValue arguments = JsonValue::object();
            arguments.insert(QStringLiteral("taskId"), task.value(QStringLiteral("id")));
            arguments.insert(QStringLiteral("revision"), task.value(QStringLiteral("revision")));
            confirm(QStringLiteral("deleteTask"), std::move(arguments));
            }};
        column->addWidget(buildCrewTasksSection(m_boat, m_tasks, language, actions, canvas));
    }
    column->addStretch(1);
}

} // namespace pelorin
