/*
 * Shows one reception switch per workspace and saves its changes. The constructor draws a busy
 * line and starts the workspace read; its answer starts one preference read per workspace, and
 * each step redraws the whole card from the stored state. A tap goes through toggle, which retries
 * a failed read or saves the change and then reads the preference again. Switches hold no state of
 * their own: what they show comes from the held value during a change and otherwise from the last
 * preference.
 */
#include "app/dashboard/marivo_reception_card.h"

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/help_reception_flow.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_chat_service.h"
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// The first key whose value is not null wins, and the id is the last resort. With a null name and
// a boatName of "Thetis" the label is "Thetis". A value that is not a string is shown in its JSON
// form.
QString receptionLabel(const JsonValue& boat, const QString& id)
{
    for (const char* key : {"name", "boatName"}) {
        const JsonValue value = boat.value(QString::fromLatin1(key));
        if (!value.isNull())
            return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
    }
    return id;
}

QColor receptionAccent(const AppTheme& theme)
{
    return theme.isDark ? QColor(0xB2, 0xEB, 0xF2) : QColor(0x00, 0x83, 0x8F);
}

} // namespace

MarivoReceptionCard::MarivoReceptionCard(const QString& language, QWidget* parent)
    : QFrame(parent), m_language(language)
{
    setObjectName(QStringLiteral("marivoReceptionCard"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 40));
    setGraphicsEffect(shadow);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(6);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MarivoReceptionCard::rebuild);
    rebuild();
    loadWorkspaces();
}

// Also true while the map is empty, so before the workspaces have loaded this alone does not mean
// that any preference was read. Combine it with workspacesLoaded.
bool MarivoReceptionCard::preferencesSettled() const
{
    return std::none_of(m_preferences.begin(), m_preferences.end(),
                        [](const auto& entry) { return entry.second.pending; });
}

QCoro::Task<> MarivoReceptionCard::loadWorkspaces()
{
    ScreenGuard guard(this);
    try {
        const JsonValue answer = co_await CrewAccessService::instance().call(QStringLiteral("listBoats"));
        if (!guard.ok())
            co_return;
        std::vector<std::pair<QString, QString>> workspaces;
        // An answer of another shape counts as an empty list, not as a failure, and the card then
        // asks the user to link a vessel. Entries without a string id are skipped.
        const JsonValue boats = answer.isObject() ? answer.value(QStringLiteral("boats")) : JsonValue();
        if (boats.isArray()) {
            for (const JsonValue& boat : boats.items()) {
                const JsonValue id = boat.isObject() ? boat.value(QStringLiteral("id")) : JsonValue();
                if (id.isString())
                    workspaces.emplace_back(id.toString(), receptionLabel(boat, id.toString()));
            }
        }
        // Stored before the loop, since loadPreference redraws the card before its first wait and
        // that redraw goes through this list. The reads are not awaited, so they run side by side.
        m_workspaces = std::move(workspaces);
        for (const auto& [id, label] : *m_workspaces)
            loadPreference(id);
    } catch (const std::exception&) {
        if (!guard.ok())
            co_return;
        m_workspacesFailed = true;
    }
    rebuild();
}

// Reads one preference and lets only the newest read for a workspace store its result. If a second
// read starts while the first is waiting, the generation goes from 1 to 2, and the first finds 2
// instead of its own 1 and drops its answer.
QCoro::Task<> MarivoReceptionCard::loadPreference(QString boatId)
{
    ScreenGuard guard(this);
    Preference& started = m_preferences[boatId];
    const int generation = started.generation + 1;
    // The earlier enabled value is carried over, so a repeated read does not turn the switch off
    // while it waits.
    started = Preference{true, false, started.enabled, generation};
    rebuild();
    std::optional<bool> enabled;
    try {
        const JsonValue answer = co_await MarivoChatService::instance().getMySosAlertPreference(boatId);
        const JsonValue value = answer.isObject() ? answer.value(QStringLiteral("enabled")) : JsonValue();
        // An answer without a boolean counts as off. Only an exception leaves the optional empty,
        // which is what marks the read as failed below.
        enabled = value.isBool() && value.toBool();
    } catch (const std::exception&) {
        enabled.reset();
    }
    // The guard is asked first because the map belongs to the card and may be gone with it.
    if (!guard.ok() || m_preferences[boatId].generation != generation)
        co_return;
    m_preferences[boatId] = Preference{false, !enabled.has_value(), enabled.value_or(false), generation};
    rebuild();
}

QCoro::Task<> MarivoReceptionCard::toggle(QString boatId, bool wanted)
{
    const auto found = m_preferences.find(boatId);
    // After a failed read the shown position means nothing, so the wanted value is ignored and the
    // tap only starts a new read.
    if (found != m_preferences.end() && found->second.failed) {
        loadPreference(boatId);
        co_return;
    }
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty() || m_changing) {
        // The click has already moved the switch; the redraw puts it back to the stored state.
        rebuild();
        co_return;
    }
    ScreenGuard guard(this);
    m_changing = true;
    // Keeps the switch where the user put it, because the redraw would otherwise show the old
    // preference during the save.
    m_held[boatId] = wanted;
    rebuild();
    try {
        // Switching off passes an explicit false, switching on passes no value.
        QCoro::Task<> change = updateHelpReception(this, boatId, uid,
                                                   wanted ? std::nullopt : std::optional<bool>(false), m_language);
        co_await std::move(change);
        if (guard.ok())
            loadPreference(boatId);
        // Not tied to the guard: the receiver is shared and has to follow the change even if this
        // card has closed.
        MarivoAlerts::instance().refresh(true);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, helpReceptionFailureText(error, m_language));
    }
    if (!guard.ok())
        co_return;
    m_changing = false;
    // Dropped after a failure too, which sends the switch back to the last known preference.
    m_held.erase(boatId);
    rebuild();
}

// Redraws everything from the stored state. The old lines go through deleteLater because this can
// run inside the click signal of a switch on one of them, and deleting that switch at once would
// destroy the sender in the middle of its signal. The layout items are not QObjects and belong to
// the caller after takeAt, so they are deleted directly.
void MarivoReceptionCard::rebuild()
{
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const AppTheme theme = AppTheme::current();
    const QString from = theme.isDark ? QStringLiteral("#12343B") : QStringLiteral("#FFFFFF");
    const QString to = theme.isDark ? QStringLiteral("#0B4F55") : QStringLiteral("#E0F7FA");
    setStyleSheet(QStringLiteral("QFrame#marivoReceptionCard { border: 1px solid %1; border-radius: 18px;"
                                 " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3); }")
                      .arg(QColor(0x00, 0x83, 0x8F, 110).name(QColor::HexArgb), from, to));
    const QColor accent = receptionAccent(theme);
    const QPixmap sos = nauticalPixmap(NauticalIcon::NotificationsActive, 24, accent, devicePixelRatioF());
    auto addLine = [&](const QString& title, const QString& subtitle, QWidget* trailing) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        auto* icon = new QLabel(line);
        icon->setPixmap(sos);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(title, 15, 600, theme.scheme.onSurface, line));
        if (!subtitle.isEmpty()) {
            QLabel* sub = plainLabel(subtitle, 13, 400, theme.scheme.onSurfaceVariant, line);
            sub->setObjectName(QStringLiteral("marivoReceptionSubtitle"));
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);
        if (trailing) {
            // The trailing widgets are created without a parent; from here the line owns them and
            // takes them along when it is deleted.
            trailing->setParent(line);
            row->addWidget(trailing, 0, Qt::AlignVCenter);
        }
        m_column->addWidget(line);
        return line;
    };
    const QString receiveTitle = pickText(m_language, "Λήψη ειδοποιήσεων Marivo", "Receive Marivo alerts");
    if (!m_workspaces && !m_workspacesFailed) {
        auto* progress = new QProgressBar;
        // A range from 0 to 0 makes Qt show a busy indicator instead of a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(48, 6);
        addLine(QStringLiteral("Marivo"), QString(), progress);
        return;
    }
    if (m_workspacesFailed) {
        addLine(receiveTitle, pickText(m_language, "Δεν φορτώθηκαν τα σκάφη.", "Could not load vessels."), nullptr);
        return;
    }
    // The two returns above make sure that m_workspaces holds a value here.
    if (m_workspaces->empty()) {
        addLine(receiveTitle,
                pickText(m_language, "Σύνδεσε πρώτα ένα σκάφος με χώρο πληρώματος.",
                         "First link a vessel to a crew workspace."),
                nullptr);
        return;
    }
    for (const auto& [id, label] : *m_workspaces) {
        // A workspace whose read has not started gets the defaults, which are pending, so its
        // switch is drawn disabled.
        const Preference preference = m_preferences.count(id) ? m_preferences.at(id) : Preference{};
        const auto held = m_held.find(id);
        auto* toggle = new Switch(QString());
        toggle->setObjectName(QStringLiteral("marivoReception_") + id);
        toggle->setChecked(held != m_held.end() ? held->second : preference.enabled);
        // A failed read is not pending, so its switch stays enabled and can take the tap that
        // retries.
        toggle->setEnabled(!preference.pending && !m_changing);
        const QString boatId = id;
        connect(toggle, &Switch::clicked, this, [this, boatId](bool checked) { this->toggle(boatId, checked); });
        const QString subtitle = preference.failed ? label
                + pickText(m_language, " · Δεν φορτώθηκε η κατάσταση. Πάτησε για επανάληψη.",
                           " · Status unavailable. Tap to retry.")
                                                   : label;
        addLine(pickText(m_language, "Λήψη Marivo", "Marivo reception"), subtitle, toggle);
    }
}

} // namespace pelorin
