#include "app/crew/crew_boat_screen.h"

#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_editor_screen.h"
#include "app/crew/crew_access_form.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_members_section.h"
#include "app/crew/crew_route_names.h"
#include "app/crew/crew_task_editor_screen.h"
#include "app/crew/crew_tasks_section.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace pelorin {

namespace {

QString crewBoatLanguage()
{
    return LanguageController::instance().language();
}

} // namespace

QWidget* CrewBoatScreen::fromRoute(const QVariant& arguments)
{
    CrewBoatArguments page = CrewBoatArguments::fromMap(arguments.toMap());
    return new CrewBoatScreen(std::move(page.workspace), page.showMembers, page.showTasks);
}

CrewBoatScreen::CrewBoatScreen(JsonValue workspace, bool showMembers, bool showTasks, QWidget* parent)
    : QWidget(parent), m_boat(std::move(workspace)), m_showMembers(showMembers), m_showTasks(showTasks)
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
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    m_bar->addAction(m_refresh);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewBoatScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CrewBoatScreen::rebuild);
    rebuild();
    load();
}

bool CrewBoatScreen::manager() const
{
    return crewManager(m_boat);
}

QCoro::Task<> CrewBoatScreen::load()
{
    m_loading = true;
    m_error.reset();
    m_members.clear();
    m_invites.clear();
    m_tasks.clear();
    rebuild();
    ScreenGuard guard(this);
    QCoro::Task<CrewBoatLoad> loading = loadCrewBoat(m_boat);
    CrewBoatLoad loaded = co_await std::move(loading);
    if (!guard.ok())
        co_return;
    m_boat = std::move(loaded.boat);
    m_members = std::move(loaded.members);
    m_invites = std::move(loaded.invites);
    m_tasks = std::move(loaded.tasks);
    m_error = std::move(loaded.error);
    m_loading = false;
    rebuild();
}

QCoro::Task<> CrewBoatScreen::mutate(QString op, JsonValue arguments)
{
    if (m_loading) {
        // Sent now, the change would be lost under the reload; the user tries again instead.
        TransientBar::show(this, pickText(crewBoatLanguage(), "Η οθόνη φορτώνει ακόμη· δοκίμασε ξανά.", "Still loading, try again."));
        co_return;
    }
    m_loading = true;
    rebuild();
    JsonValue sent = JsonValue::object();
    sent.insert(QStringLiteral("boatId"), m_boat.value(QStringLiteral("id")));
    for (const auto& [key, value] : arguments.members())
        sent.insert(key, value);
    QCoro::Task<> calling = awaitCallThenReload(
        this, CrewAccessService::instance().call(op, std::move(sent)),
        [this](const QString& failure) {
            m_error = failure;
            m_loading = false;
            rebuild();
        },
        [this] { return load(); });
    co_await std::move(calling);
}

QCoro::Task<> CrewBoatScreen::confirm(QString op, JsonValue arguments)
{
    ScreenGuard guard(this);
    const QString language = crewBoatLanguage();
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(language, "Επιβεβαίωση", "Confirm"),
                                                pickText(language, "Να προχωρήσει η ενέργεια;", "Continue with this action?"),
                                                pickText(language, "Συνέχεια", "Continue"), pickText(language, "Ακύρωση", "Cancel"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    QCoro::Task<> running = mutate(std::move(op), std::move(arguments));
    co_await std::move(running);
}

QCoro::Task<> CrewBoatScreen::accessEditor(std::optional<JsonValue> record)
{
    ScreenGuard guard(this);
    CrewAccessForm form = record ? CrewAccessForm::fromRecord(*record) : CrewAccessForm::newInvite();
    QCoro::Task<QVariant> editing =
        RootNavigator::of(this).push(new CrewAccessEditorScreen(m_boat.value(QStringLiteral("id")), std::move(form)));
    const QVariant saved = co_await std::move(editing);
    if (!guard.ok() || !saved.toBool())
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
    if (guard.ok() && !m_error)
        TransientBar::show(this, pickText(crewBoatLanguage(), "Τα στοιχεία αποθηκεύτηκαν επιτυχώς.", "Details saved successfully."));
}

QCoro::Task<> CrewBoatScreen::editTask(std::optional<JsonValue> task)
{
    ScreenGuard guard(this);
    auto form = std::make_shared<SharedTaskForm>(SharedTaskForm::fromTask(task ? &*task : nullptr));
    QCoro::Task<QVariant> editing = RootNavigator::of(this).push(new CrewTaskEditorScreen(form, m_members, manager()));
    const QVariant saved = co_await std::move(editing);
    if (!guard.ok() || !saved.toBool())
        co_return;
    QCoro::Task<> sending = mutate(form->operation(), form->arguments());
    co_await std::move(sending);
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

    m_list->clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(16);
    if (m_loading) {
        column->addWidget(buildLoadingBody(canvas));
        return;
    }
    if (m_error) {
        QFrame* card = columnCard(QStringLiteral("crewBoatError"), canvas);
        QLabel* text = plainLabel(*m_error, 15, 500, theme.scheme.error, card);
        text->setObjectName(QStringLiteral("crewBoatErrorText"));
        card->layout()->addWidget(text);
        column->addWidget(card);
        column->addStretch(1);
        return;
    }
    if (m_showMembers && manager()) {
        const CrewMembersActions actions{
            [this] { accessEditor(std::nullopt); },
            [this](const JsonValue& record) { accessEditor(record); },
            [this](const JsonValue& member) {
                JsonValue arguments = JsonValue::object();
                arguments.insert(QStringLiteral("memberId"), member.value(QStringLiteral("id")));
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
