/*
 * Draws the header of one engine: its name, its running hours and how many of its planned services
 * are overdue, due soon or fine. The constructor draws it at once, then loadHours() fetches the
 * stored hours and draws it again; a theme change also redraws. build() works from the members
 * alone, so new state has to be stored before it is called. Changing the hours runs as a coroutine
 * on behalf of the screen, which may outlast this header.
 */
#include "app/maintenance/engine_header.h"

#include "app/boats/boat_access.h"
#include "app/core/texts.h"
#include "app/equipment_services/engine_meter_reading.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/maintenance/engine_header_rules.h"
#include "app/maintenance/engine_hours_dialog.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QLabel* engineHeaderBadge(const QString& name, const QString& text, QWidget* parent)
{
    QLabel* badge = plainLabel(text, 11, 600, Qt::white, parent);
    badge->setObjectName(name);
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: #263238; color: white; border-radius: 9px; padding: 2px 8px; }"));
    return badge;
}

} // namespace

// The initialisers read m_key because the key parameter has been moved from. Members are
// initialised in the order of their declaration, so m_key must stay declared ahead of
// m_historyAllowed and m_hoursEditable. Both permissions are worked out here and build() only
// reads them; a key that is not a real engine gets neither.
EngineHeader::EngineHeader(QWidget* screen, qint64 boatId, QString key, std::vector<PlannedService> services,
                           QString language, EngineHeaderActions actions, QWidget* parent)
    : QFrame(parent), m_screen(screen), m_boatId(boatId), m_key(std::move(key)), m_services(std::move(services)),
      m_language(std::move(language)), m_actions(std::move(actions)),
      m_historyAllowed(EquipmentLabels::isRealEngine(m_key)
                       && BoatAccess::allows(screen, CrewPermission::EngineFuelRead)),
      m_hoursEditable(EquipmentLabels::isRealEngine(m_key)
                      && BoatAccess::rowWrite(screen, CrewPermission::EngineFuelCreate,
                                              CrewPermission::EngineFuelUpdate, QStringLiteral("engine_hours"),
                                              QStringLiteral("engine_key"), JsonValue(m_key)))
{
    setObjectName(QStringLiteral("engineHeader_") + m_key);
    setProperty("card", true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 12, 12, 12);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &EngineHeader::build);
    build();
    // A QCoro task starts running when it is called, so the returned task can be dropped: the read
    // carries on by itself and redraws the header at its end.
    loadHours();
}

QCoro::Task<> EngineHeader::loadHours()
{
    ScreenGuard guard(this);
    qint64 hours = 0;
    try {
        QCoro::Task<std::optional<Row>> reading = EngineMeterRecords::getCurrentEngineHours(
            AccountDatabaseContext::of(m_screen ? m_screen.data() : this), m_boatId, m_key);
        const std::optional<Row> row = co_await std::move(reading);
        // A missing row and a row without hours both count as 0. The result stays in a local until
        // the guard has been asked, as the header may be gone after the wait.
        hours = row ? EngineMeterReading::fromRow(*row).hours.value_or(0) : 0;
    } catch (const std::exception&) {
        hours = 0; // the header still shows, at 0 hours
    }
    if (!guard.ok())
        co_return;
    // The hours must be stored before build(), which uses them for both the chip and the service
    // counts.
    m_hours = hours;
    m_loaded = true;
    build();
}

void EngineHeader::build()
{
    // The whole body is replaced on each build, so widgets inside it must not be kept across
    // calls; m_body is set to the new one at the end.
    discardLater(m_body);
    const AppTheme theme = AppTheme::current();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    QLabel* title = plainLabel(EquipmentLabels::engineLabel(m_key, m_language), 15, 700, theme.scheme.onSurface, body);
    title->setObjectName(QStringLiteral("engineTitle"));
    title->setWordWrap(true);
    // Room for two lines of a wrapped name: with a line spacing of 20 the limit is 44 pixels.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4);
    titleRow->addWidget(title, 1);
    if (m_historyAllowed) {
        auto* history = new QToolButton(body);
        history->setObjectName(QStringLiteral("meterHistoryButton"));
        history->setText(QStringLiteral("🕘"));
        history->setAutoRaise(true);
        history->setToolTip(pickText(m_language, "Ιστορικό ωρομέτρου", "Meter history"));
        // The action is optional, so it is tested before the call. No second value is passed here,
        // unlike after a saved reading, which passes 0.
        connect(history, &QToolButton::clicked, this, [actions = m_actions, key = m_key] {
            if (actions.showMeterHistory)
                actions.showMeterHistory(key, std::nullopt);
        });
        titleRow->addWidget(history);
    }
    if (m_historyAllowed || m_hoursEditable) {
        // Without the edit right the chip is still shown to those who may see the history, but has
        // no pencil and no click handler. With 120 hours, in English and editable, the text is "⏱
        // 120 hrs  ✎".
        auto* chip = new QPushButton(buttonText(QStringLiteral("⏱ %1 %2%3")
                                                    .arg(m_hours)
                                                    .arg(pickText(m_language, "ώρες", "hrs"),
                                                         m_hoursEditable ? QStringLiteral("  ✎") : QString())),
                                     body);
        chip->setObjectName(QStringLiteral("hoursChip"));
        chip->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: %2; border: none; border-radius: 14px; padding: 5px 12px;"
                " font-weight: 700; }")
                .arg(theme.scheme.primaryContainer.name(), theme.scheme.onPrimaryContainer.name()));
        if (m_hoursEditable) {
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this] { showUpdateEngineHoursDialog(); });
        }
        titleRow->addWidget(chip);
    }
    column->addLayout(titleRow);

    // Counted anew on each build, since the result depends on m_hours and can shift once the
    // stored hours arrive. Counts of 2, 0 and 3 give an overdue and an ok badge; if all are 0 the
    // row is left out, along with its spacing.
    const EngineServiceCounts counts = EngineHeaderRules::count(m_services, m_hours);
    if (counts.overdue + counts.soon + counts.ok > 0) {
        auto* badges = new QHBoxLayout;
        badges->setSpacing(6);
        if (counts.overdue > 0)
            badges->addWidget(engineHeaderBadge(
                QStringLiteral("overdueBadge"),
                QStringLiteral("🔴 %1 ").arg(counts.overdue) + pickText(m_language, "ληγμένα", "overdue"), body));
        if (counts.soon > 0)
            badges->addWidget(engineHeaderBadge(
                QStringLiteral("soonBadge"),
                QStringLiteral("🟡 %1 ").arg(counts.soon) + pickText(m_language, "προσεχή", "due soon"), body));
        if (counts.ok > 0)
            badges->addWidget(engineHeaderBadge(
                QStringLiteral("okBadge"),
                QStringLiteral("🟢 %1 ").arg(counts.ok) + pickText(m_language, "εντάξει", "ok"), body));
        badges->addStretch(1);
        column->addLayout(badges);
    }
    m_body = body;
    m_column->addWidget(body);
}

QCoro::Task<> EngineHeader::showUpdateEngineHoursDialog()
{
    // The header is rebuilt by the refresh below; the rest of the flow belongs to the screen.
    QPointer<QWidget> screen = m_screen;
    // The guard watches the screen rather than this header. Everything needed later is copied into
    // locals first, because no member may be read once the dialog has been awaited.
    ScreenGuard guard(screen.data());
    const qint64 boatId = m_boatId;
    const QString key = m_key;
    const QString language = m_language;
    const EngineHeaderActions actions = m_actions;
    // The last use of this header in the flow: it is passed to the dialog along with the hours
    // currently shown.
    QCoro::Task<std::optional<EngineReading>> asking = EngineHoursDialog::ask(this, m_hours, language);
    const std::optional<EngineReading> reading = co_await std::move(asking);
    if (!reading || !guard.ok())
        co_return;
    QCoro::Task<bool> saving = awaitChangeOrShowError(
        screen.data(),
        EngineMeterRecords::saveEngineHours(AccountDatabaseContext::of(screen.data()), boatId, key,
                                            EquipmentLabels::engineLabel(key, language), reading->hours,
                                            reading->recordedAt));
    // If the save does not succeed the flow stops here, and the meter history is not opened.
    if (!co_await std::move(saving))
        co_return;
    if (actions.showMeterHistory) {
        QCoro::Task<> history = actions.showMeterHistory(key, 0);
        co_await std::move(history);
    }
}

} // namespace pelorin
