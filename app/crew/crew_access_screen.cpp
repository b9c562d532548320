/*
 * Draws the page from its two lists, the busy flag and the last error; rebuild() makes the content
 * anew whenever one of them has changed. load() reads the lists, and act() runs a call under the
 * same busy flag before the page is read again. A workspaces notice reaches follow(), which reads
 * at once or, while the page is busy, leaves a mark in m_followPending for load() or act() to pick
 * up. The handlers are coroutines that can outlive the widgets that started them, so they take
 * records by value and check a ScreenGuard where they go on with the page after a wait.
 */
#include "app/crew/crew_access_screen.h"

#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_lists.h"
#include "app/crew/crew_access_rules.h"
#include "app/crew/crew_access_sections.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/crew_invite_permissions_dialog.h"
#include "app/crew/crew_record_card.h"
#include "app/crew/crew_route_names.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/store/records_watch.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

QString crewAccessLanguage()
{
    return LanguageController::instance().language();
}

// The answer is not needed: the load that follows shows the new workspace.
QCoro::Task<> crewAccessCreateBoat(QString requestId, QString name)
{
    JsonValue arguments = JsonValue::object();
    // enableWorkspace() passes the boat's uuid here, so a repeated attempt for the same boat
    // carries the same request id.
    arguments.insert(QStringLiteral("requestId"), requestId);
    arguments.insert(QStringLiteral("name"), name);
    QCoro::Task<JsonValue> creating = CrewAccessService::instance().call(QStringLiteral("createBoat"),
                                                                         std::move(arguments));
    co_await std::move(creating);
}

} // namespace

QWidget* CrewAccessScreen::fromRoute(const QVariant& arguments)
{
    // Arguments that are not a map are read as an empty one, since toMap() does not fail.
    const CrewAccessArguments page = CrewAccessArguments::fromMap(arguments.toMap());
    return new CrewAccessScreen(page.boatUuid, page.boatName);
}

CrewAccessScreen::CrewAccessScreen(QString boatUuid, QString boatName, QWidget* parent)
    : QWidget(parent), m_boatUuid(std::move(boatUuid)), m_boatName(std::move(boatName))
{
    setObjectName(QStringLiteral("crewAccessScreen"));
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_list = frame.list;
    // The button belongs to the bar and not to the list, so it survives every rebuild; rebuild()
    // only renews its icon, label and enabled state.
    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(QStringLiteral("crewAccessRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    m_bar->addAction(m_refresh);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewAccessScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CrewAccessScreen::rebuild);
    // An invitation accepted on any page brings its workspace in.
    new RecordsWatch(
        RecordsScope{nullptr, std::nullopt, {QString::fromLatin1(CrewInvitations::kWorkspacesNotice)}},
        [this] { follow(); }, this);
    rebuild();
    load();
}

void CrewAccessScreen::follow()
{
    // The running read may have been answered before the change was announced, so its result
    // cannot be relied on to contain it. The mark asks for one more read afterwards.
    if (m_busy) {
        m_followPending = true;
        return;
    }
    load();
}

QCoro::Task<> CrewAccessScreen::load()
{
    // What was announced before this read is in it.
    m_followPending = false;
    // load() does not turn back when the flag is already up, because act() calls it in that state
    // for its closing read. Callers that must not overlap check the flag themselves.
    m_busy = true;
    m_error.reset();
    // Shows the loading body in place of the old content until the answer is in.
    rebuild();
    ScreenGuard guard(this);
    std::optional<QString> failure;
    CrewAccessLists lists;
    try {
        QCoro::Task<CrewAccessLists> loading = CrewAccessLists::load();
        lists = co_await std::move(loading);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    // The page may have been closed during the read; from here on members are touched.
    if (!guard.ok())
        co_return;
    if (failure) {
        // The lists of the last successful read are kept, so the page shows them below the error
        // instead of going blank.
        m_error = failure;
    } else {
        m_workspaces = std::move(lists.workspaces);
        m_invitations = std::move(lists.invitations);
    }
    // Lowered before the rebuild, which draws nothing but the loading body while the flag is up.
    m_busy = false;
    rebuild();
    // A notice that arrived during the read starts another one. The new load() clears the mark
    // first, so this goes on only as long as further notices keep coming in.
    if (m_followPending)
        load();
}

QCoro::Task<> CrewAccessScreen::act(std::function<QCoro::Task<>()> call, bool announced)
{
    // A second action during a running one is dropped. call is a function and not a started task,
    // so nothing has been sent at this point.
    if (m_busy)
        co_return;
    m_busy = true;
    rebuild();
    QCoro::Task<> running = awaitCallThenReload(
        this, call(),
        [this](const QString& failure) {
        // After a failed call the lists are not read again: the page returns with what it had and
        // the error above it.
        m_error = failure;
        m_busy = false;
        rebuild();
        },
        [this, announced]() -> QCoro::Task<> {
            // Without an expected notice the page reads for itself. With one, it does so only if
            // the notice already arrived while the page was busy, because follow() then merely
            // left its mark and nothing else would start the read.
            if (!announced || m_followPending) {
                QCoro::Task<> loading = load();
                co_await std::move(loading);
                co_return;
            }
            // The notice came with the answer: its read follows on the next turn.
            m_busy = false;
            // The flag has to be down before the notice arrives; otherwise follow() would only
            // mark it and the loading body would stay. Until that read starts, the old lists are
            // shown.
            rebuild();
        });
    co_await std::move(running);
}

QCoro::Task<> CrewAccessScreen::respond(JsonValue invite, bool accept)
{
    // Only the id is needed for the answer, and it is taken before the rebuild in act() removes
    // the card that was pressed.
    const QString id = crewFieldText(invite, QStringLiteral("id"));
    // An acceptance is announced as a change of the workspaces; a refusal changes only the
    // invitations, which the page reads itself.
    QCoro::Task<> acting = act([id, accept] { return CrewInvitations::respond(id, accept); }, accept);
    co_await std::move(acting);
}

QCoro::Task<> CrewAccessScreen::enableWorkspace()
{
    // Without a boat there is nothing to create a workspace for.
    if (m_boatUuid.isEmpty())
        co_return;
    ScreenGuard guard(this);
    const QString language = crewAccessLanguage();
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(language, "Κοινός χώρος πληρώματος", "Shared crew workspace"),
        pickText(
            language,
            QStringLiteral(
                "Θα δημιουργηθεί κοινός χώρος για το %1. Έπειτα ανοίγεις «Κοινή πρόσβαση» στην προσωπική κάρτα του "
                "σκάφους και επιλέγεις ποια στοιχεία θα κοινοποιήσεις. Δημιούργησέ τον μόνο αν είσαι ο ιδιοκτήτης ή ο "
                "εξουσιοδοτημένος διαχειριστής.")
                .arg(m_boatName),
            QStringLiteral(
                "Create a workspace for %1. Then open Shared access on your personal boat card and choose which records to "
                "publish. Create only as the owner or authorized administrator.")
                .arg(m_boatName)),
        pickText(language, "Δημιουργία", "Create"), pickText(language, "Ακύρωση", "Cancel"));
    const bool confirmed = co_await std::move(asking);
    // Ends without a call when the user declines or when the page went away behind the question.
    if (!confirmed || !guard.ok())
        co_return;
    // The uuid and name are copied into the function, so the call does not depend on the page's
    // members while it runs.
    QCoro::Task<> acting = act([uuid = m_boatUuid, name = m_boatName] { return crewAccessCreateBoat(uuid, name); });
    co_await std::move(acting);
}

QCoro::Task<> CrewAccessScreen::showPermissions(JsonValue invite)
{
    const QString language = crewAccessLanguage();
    // The lines are worked out before the dialog opens. The page's busy flag is left alone, as
    // looking at the permissions changes nothing.
    QCoro::Task<> showing = CrewInvitePermissionsDialog::show(this, crewInvitePermissionLines(invite, language),
                                                              language);
    co_await std::move(showing);
}

QCoro::Task<> CrewAccessScreen::openWorkspace(JsonValue workspace)
{
    ScreenGuard guard(this);
    // The record itself goes along with the route, so the opened page has it from the start. Its
    // result is not used on return.
    QCoro::Task<QVariant> opened = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kSharedBoat), SharedBoatArguments{std::move(workspace), {}, {}}.toMap());
    co_await std::move(opened);
    if (!guard.ok())
        co_return;
    // Reads again on every return, since the workspace may have been changed on the page just
    // closed.
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

QWidget* CrewAccessScreen::buildProfileCard(QWidget* parent)
{
    const QString language = crewAccessLanguage();
    const AppTheme theme = AppTheme::current();
    // The pictures are drawn at the parent's pixel ratio, so they stay sharp on scaled displays.
    const qreal ratio = parent->devicePixelRatioF();
    auto* card = new CrewRecordCard(nauticalPixmap(NauticalIcon::AccountCircle, 28, theme.scheme.primary, ratio),
                                    pickText(language, "Το ναυτικό μου προφίλ", "My maritime profile"),
                                    pickText(language,
                                             "Συμπλήρωση προσωπικών στοιχείων και συγκατάθεση για Crew Manifest",
                                             "Complete identity details and grant Crew Manifest consent"),
                                    parent);
    card->setObjectName(QStringLiteral("crewAccessProfile"));
    card->setTrailing(nauticalPixmap(NauticalIcon::ChevronRight, 24, theme.scheme.onSurfaceVariant, ratio));
    // The route is pushed without waiting for its end, because nothing on this page is reloaded
    // after it.
    connect(card, &QAbstractButton::clicked, this,
            [this] { RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaritimeIdentity)); });
    return crewCardFrame(card, parent);
}

void CrewAccessScreen::rebuild()
{
    const QString language = crewAccessLanguage();
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(language, "Πλήρωμα & Πρόσβαση", "Crew & Access"));
    m_refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, theme.appBar.foreground));
    const QString refreshLabel = pickText(language, "Ανανέωση", "Refresh");
    m_refresh->setToolTip(refreshLabel);
    m_refresh->setAccessibleName(refreshLabel);
    // Together with the loading body below, this leaves the user no control on the page that could
    // start a second call while one is running.
    m_refresh->setEnabled(!m_busy);

    m_list->clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(16);
    // While busy the loading body is all there is; the error, the cards and their buttons return
    // with the rebuild that follows.
    if (m_busy) {
        column->addWidget(buildLoadingBody(canvas));
        return;
    }
    // Added before the error, so the profile can be reached even when the lists could not be read.
    column->addWidget(buildProfileCard(canvas));
    // The error stays through theme and language rebuilds until the next load() clears it.
    if (m_error) {
        QFrame* card = columnCard(QStringLiteral("crewAccessError"), canvas);
        QLabel* text = plainLabel(*m_error, 15, 500, theme.scheme.error, card);
        text->setObjectName(QStringLiteral("crewAccessErrorText"));
        card->layout()->addWidget(text);
        column->addWidget(card);
    }
    QFrame* info = columnCard(QStringLiteral("crewAccessInfo"), canvas);
    QLabel* infoText = plainLabel(
        pickText(language,
                 "Προσκλήσεις στο επαληθευμένο email του λογαριασμού σου. Εμφανίζονται εδώ· δεν αποστέλλεται "
                 "ακόμη email. Κοινές εργασίες διαθέσιμες online.",
                 "Invitations match your verified account email and appear here. Email delivery is not "
                 "enabled yet. Shared tasks require an internet connection."),
        14, 400, theme.scheme.onSurfaceVariant, info);
    infoText->setObjectName(QStringLiteral("crewAccessInfoText"));
    info->layout()->addWidget(infoText);
    column->addWidget(info);
    // Once the boat's own workspace is listed there is nothing left to enable.
    const bool enabled = std::any_of(m_workspaces.begin(), m_workspaces.end(), [this](const JsonValue& workspace) {
        // The type is tested before the text is compared, because a workspace need not carry a
        // local uuid. A row with the same uuid but without `owner` true does not count, so a mere
        // member still sees the button.
        const JsonValue uuid = workspace.value(QStringLiteral("localBoatUuid"));
        return workspace.value(QStringLiteral("owner")) == JsonValue(true) && uuid.isString()
            && uuid.toString() == m_boatUuid;
    });
    // Opened without a boat, the page never shows the button.
    if (!m_boatUuid.isEmpty() && !enabled) {
        auto* enable = new QPushButton(buttonText(pickText(language, "Ενεργοποίηση για ", "Enable for ") + m_boatName),
                                       canvas);
        enable->setObjectName(QStringLiteral("crewAccessEnable"));
        enable->setCursor(Qt::PointingHandCursor);
        connect(enable, &QPushButton::clicked, this, [this] { enableWorkspace(); });
        column->addWidget(enable, 0, Qt::AlignLeft);
    }
    if (!m_invitations.empty()) {
        // The cards hand over references, but showPermissions() and respond() take the record by
        // value. Their copy stays valid when a reload replaces m_invitations during the wait.
        const CrewInviteActions actions{[this](const JsonValue& invite) { showPermissions(invite); },
                                        [this](const JsonValue& invite) { respond(invite, true); },
                                        [this](const JsonValue& invite) { respond(invite, false); }};
        column->addWidget(buildCrewInviteCards(m_invitations, language, actions, canvas));
    }
    // Added even when there are no workspaces, unlike the invitations, which are left out when
    // empty.
    column->addWidget(buildCrewWorkspaceRows(
        m_workspaces, language, [this](const JsonValue& workspace) { openWorkspace(workspace); }, canvas));
    // Takes up the spare height, so a short page keeps its cards at the top.
    column->addStretch(1);
}

} // namespace pelorin
