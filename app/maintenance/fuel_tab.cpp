/*
 * Shows the boat's refuellings and lets the user add or delete one. readForTick() drops the held
 * rows, shows the loading body, reads again and rebuilds. build() replaces the body and the add
 * button from m_rows, m_statsYear, the theme and the permissions, so a new state is shown by
 * building again, not by patching widgets. Adding and deleting are coroutines that write to the
 * store and leave m_rows alone, so a change appears with the next tick's read.
 */
#include "app/maintenance/fuel_tab.h"

#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/maintenance/fuel_entry.h"
#include "app/maintenance/fuel_entry_dialog.h"
#include "app/maintenance/fuel_log_actions.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/fuel_pump_sign.h"
#include "app/maintenance/fuel_record_card.h"
#include "app/maintenance/fuel_stats_card.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/button_text.h"
#include "app/ui/corner_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/loading_body.h"
#include "app/ui/maintenance_placeholder.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "app/ui/viewport_column.h"

#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Bottom margin of the list, so that the last card can be scrolled clear of the add button
// floating over it.
constexpr int kFuelTabListEndSpace = 90;
constexpr int kFuelCardSpacing = 10;

} // namespace

// No read starts here: the tab shows the loading body until its owner calls readForTick().
FuelTab::FuelTab(qint64 boatId, QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_language(std::move(language)),
      m_statsYear(Clock::instance().now().date().year())
{
    setObjectName(QStringLiteral("fuelTab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The desktop's pull-to-refresh.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    // The key works while focus is on this tab or one of its children, so other widgets in the
    // window can bind the same key without ambiguity.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, &FuelTab::readAgainRequested);
    // Colours are taken from the theme while the widgets are built, so a theme change needs a full
    // rebuild.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &FuelTab::build);
    build();
}

void FuelTab::readForTick(int tick)
{
    readTick(tick);
}

// Reads may overlap, and the newest tick wins. If tick 5 arrives while the read for tick 4 is
// waiting, m_tick becomes 5, and the earlier read finds 4 != 5 on waking and leaves without
// touching the rows.
QCoro::Task<> FuelTab::readTick(int tick)
{
    ScreenGuard guard(this);
    m_tick = tick;
    // Without rows build() shows the loading body, so old records are not on view during the read.
    m_rows.reset();
    build();
    Rows rows;
    try {
        QCoro::Task<Rows> reading = FuelLogRecords::getFuelRecords(AccountDatabaseContext::of(this), m_boatId);
        rows = co_await std::move(reading);
    } catch (const std::exception& error) {
        // The guard comes first: m_tick may be read only while the tab still exists.
        if (!guard.ok() || tick != m_tick)
            co_return;
        // Control goes on below with an empty list, so a failed read ends in the placeholder and
        // not in an endless loading body.
        TransientBar::showError(this, error);
    }
    if (!guard.ok() || tick != m_tick)
        co_return;
    m_rows = std::move(rows);
    build();
}

// May run inside a signal of a widget it replaces: the statistics card sits in m_body and its
// yearChosen leads here. The old body must therefore outlive this call.
void FuelTab::build()
{
    discardLater(m_body);
    discardLater(m_addButton);
    // A QPointer becomes null only when its object is destroyed, and nothing is assigned below if
    // the permission is missing, so the old button is forgotten here.
    m_addButton = nullptr;
    QWidget* body = m_rows ? buildList(this) : buildLoadingBody(this);
    m_body = body;
    m_column->addWidget(body, 1);
    body->show();
    if (BoatAccess::allows(this, CrewPermission::EngineFuelCreate)) {
        const AppTheme theme = AppTheme::current();
        // Made after the body and kept out of the layout, because a later child is stacked above
        // its earlier siblings. Rebuilding the body alone would put it over the button.
        auto* add = new QPushButton(fuelPumpIcon(20, theme.scheme.onPrimary),
                                    buttonText(pickText(m_language, "ΝΕΟΣ ΑΝΕΦΟΔΙΑΣΜΟΣ", "NEW FUEL")), this);
        add->setObjectName(QStringLiteral("addFuelButton"));
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px; padding: 12px 18px;"
                           " font-weight: 600; }")
                .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
        connect(add, &QPushButton::clicked, this, [this] { addFuelRecord(); });
        m_addButton = add;
        // A child created after its parent became visible stays hidden until it is shown itself.
        add->show();
        keepInCorner(add);
    }
}

QWidget* FuelTab::buildList(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("fuelList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, kFuelTabListEndSpace);
    column->setSpacing(kFuelCardSpacing);
    auto* stats = new FuelStatsCard(*m_rows, m_statsYear, Clock::instance().now().date().year(), m_language, content);
    // Another year needs no new read: the figures come from the rows already held. The whole body
    // is rebuilt, so the list starts again at its top.
    connect(stats, &FuelStatsCard::yearChosen, this, [this](int year) {
        m_statsYear = year;
        build();
    });
    column->addWidget(stats);
    if (m_rows->empty()) {
        QColor faint = theme.scheme.onSurfaceVariant;
        faint.setAlphaF(0.35);
        column->addWidget(
            maintenancePlaceholder(QStringLiteral("fuelPlaceholder"), fuelPumpPixmap(72, faint, devicePixelRatioF()),
                                   pickText(m_language, "Δεν υπάρχουν ανεφοδιασμοί.\nΠάτα + για να προσθέσεις.",
                                            "No fuel records.\nTap + to add."),
                                   content),
            1);
    } else {
        QLabel* heading = plainLabel(pickText(m_language, "ΙΣΤΟΡΙΚΟ ΑΝΕΦΟΔΙΑΣΜΩΝ", "FUEL HISTORY"), 14, 700,
                                     theme.scheme.primary, content);
        heading->setObjectName(QStringLiteral("fuelHistoryHeading"));
        column->addWidget(heading);
        // Deleting takes both permissions. The answer is fixed for this build, so a changed
        // permission shows after the next one.
        const bool deletable = BoatAccess::allows(this, CrewPermission::EngineFuelDelete)
            && BoatAccess::allows(this, CrewPermission::MaintenanceDelete);
        // Thousands of refuellings would make thousands of cards at once.
        auto* cards = new ViewportColumn(
            scroll, int(m_rows->size()),
            [this, deletable](int index, QWidget* cardParent) {
            // The index counts into m_rows as it stood at this build. Code that resets or replaces
            // m_rows must call build() directly afterwards, as readTick() does.
            auto* card = new FuelRecordCard(FuelRecord::fromRow((*m_rows)[size_t(index)]), deletable, m_language,
                                            cardParent);
            connect(card, &FuelRecordCard::deleteRequested, this, [this](qint64 id) { confirmDeleteFuel(id); });
            return card;
            },
            kFuelCardSpacing, nullptr, std::nullopt, content);
        cards->setObjectName(QStringLiteral("fuelCards"));
        column->addWidget(cards);
        column->addStretch(1);
    }
    // The content gets its layout before it is handed over, as QScrollArea requires; from here the
    // scroll area owns it.
    scroll->setWidget(content);
    return scroll;
}

QCoro::Task<> FuelTab::addFuelRecord()
{
    ScreenGuard guard(this);
    AccountDatabase& records = AccountDatabaseContext::of(this);
    FuelEntryForm form;
    form.date = Clock::instance().now().date();
    try {
        QCoro::Task<std::optional<qint64>> prefilling = FuelLogActions::prefillHours(records, m_boatId);
        // With no hours to offer the field stays empty and the dialog still opens.
        if (const std::optional<qint64> hours = co_await std::move(prefilling))
            form.engineHours = QString::number(*hours);
    } catch (const std::exception& error) {
        // The form opens without the hours; the user can type them.
        debugLine(QStringLiteral("Fuel hours prefill failed: ") + errorText(error));
    }
    if (!guard.ok())
        co_return;
    QCoro::Task<std::optional<FuelEntryForm>> asking = FuelEntryDialog::ask(this, form, m_language);
    const std::optional<FuelEntryForm> answer = co_await std::move(asking);
    if (!answer || !guard.ok())
        co_return;
    const std::optional<Refuelling> refuelling = FuelEntry::refuelling(*answer, m_boatId);
    if (!refuelling) {
        TransientBar::show(this,
                           pickText(m_language, "⚠️ Τα λίτρα είναι υποχρεωτικά",
                                    "⚠️ Liters are required"));
        co_return;
    }
    // The lambda takes its values as parameters and captures nothing: captures live in the
    // temporary lambda object, which is gone when the coroutine resumes, while parameters are kept
    // in the coroutine's frame. The refuelling is passed as a copy, since its hours are read again
    // below.
    QCoro::Task<bool> adding = awaitChangeOrShowError(
        this, [](AccountDatabase& records, Refuelling refuelling) -> QCoro::Task<> {
            QCoro::Task<qint64> added = FuelLogRecords::addFuelRecord(records, std::move(refuelling));
            co_await std::move(added);
        }(records, *refuelling));
    if (!co_await std::move(adding))
        co_return;
    // Stays true when no engine hours were entered, so the success message appears then too.
    bool raised = true;
    if (refuelling->engineHours) {
        QCoro::Task<bool> raising = awaitChangeOrShowError(
            this, [](AccountDatabase& records, qint64 boatId, qint64 hours, QString language) -> QCoro::Task<> {
                // The bool this gives is dropped: `raised` tells how awaitChangeOrShowError ended,
                // not whether the hours went up.
                QCoro::Task<bool> raise = FuelLogActions::raiseMainEngineHours(records, boatId, hours,
                                                                               std::move(language));
                co_await std::move(raise);
            }(records, m_boatId, *refuelling->engineHours, m_language));
        raised = co_await std::move(raising);
    }
    if (!guard.ok())
        co_return;
    // The refuelling is stored even when the hours were not: show it either way.
    if (raised)
        TransientBar::show(this, pickText(m_language, "✅ Καταγράφηκε!", "✅ Recorded!"));
}

// Nothing is removed from m_rows here; the card goes when the tab reads again.
QCoro::Task<> FuelTab::confirmDeleteFuel(qint64 recordId)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(m_language, "Διαγραφή;", "Delete?"),
        pickText(m_language, "Να διαγραφεί ο ανεφοδιασμός;", "Delete this fuel record?"),
        pickText(m_language, "ΝΑΙ", "YES"), pickText(m_language, "ΟΧΙ", "NO"), ConfirmStyle::Destructive);
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    QCoro::Task<bool> deleting = awaitChangeOrShowError(
        this, FuelLogRecords::deleteFuelRecord(AccountDatabaseContext::of(this), recordId));
    co_await std::move(deleting);
}

} // namespace pelorin
