/*
 * Shows one EngineHeader per engine key found in the boat's current readings. The tab starts with
 * a loading body; each readForTick() starts a read that fills m_keys and rebuilds the body. m_tick
 * holds the latest tick asked for, and only the read that belongs to it may change the tab.
 */
#include "app/maintenance/engine_hours_tab.h"

#include "app/core/records_from_rows.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/maintenance/engine_header_rules.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/discard_later.h"
#include "app/ui/loading_body.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

EngineHoursTab::EngineHoursTab(qint64 boatId, QString language, EngineHeaderActions actions, QWidget* screen)
    : QWidget(screen), m_boatId(boatId), m_language(std::move(language)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("engineHoursTab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // m_keys is still none here, so this shows the loading body; reading waits for the first
    // readForTick().
    build();
}

void EngineHoursTab::readForTick(int tick)
{
    readTick(tick);
}

QCoro::Task<> EngineHoursTab::readTick(int tick)
{
    ScreenGuard guard(this);
    m_tick = tick;
    std::vector<EngineMeterReading> readings;
    try {
        QCoro::Task<Rows> reading = EngineMeterRecords::getEngineHours(AccountDatabaseContext::of(this), m_boatId);
        readings = recordsFromRows<EngineMeterReading>(co_await std::move(reading));
    } catch (const std::exception& error) {
        // An outdated read stays silent when it fails, as a newer one is already on its way.
        if (guard.ok() && tick == m_tick)
            TransientBar::showError(this, error);
    }
    // If tick 3 starts while tick 2 is waiting, the answer to 2 finds m_tick at 3 and is dropped.
    // The guard is tested first because the tab may be gone after the wait.
    if (!guard.ok() || tick != m_tick)
        co_return;
    m_keys = EngineHeaderRules::hoursOnlyKeys(readings);
    build();
}

void EngineHoursTab::build()
{
    discardLater(m_body);
    QWidget* body = nullptr;
    if (!m_keys) {
        body = buildLoadingBody(this);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("engineHoursList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(scroll);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(10);
        for (const QString& key : *m_keys)
            column->addWidget(new EngineHeader(parentWidget(), m_boatId, key, {}, m_language, m_actions, content));
        column->addStretch(1);
        scroll->setWidget(content);
        body = scroll;
    }
    m_body = body;
    m_column->addWidget(body, 1);
    // A child created under a parent that is already visible stays hidden until it is shown.
    body->show();
}

} // namespace pelorin
