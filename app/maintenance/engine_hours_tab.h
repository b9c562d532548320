#pragma once

#include "app/maintenance/engine_header.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

// The Engines tab of a member who may not read maintenance: one engine header per unit that
// has hours, or the port engine alone, without service counters. Read again for every
// refresh tick of the screen.
class EngineHoursTab : public QWidget {
    Q_OBJECT
public:
    EngineHoursTab(qint64 boatId, QString language, EngineHeaderActions actions, QWidget* screen);

    void readForTick(int tick);
    // None until the first read has ended.
    const std::optional<QStringList>& keys() const { return m_keys; }

private:
    QCoro::Task<> readTick(int tick);
    void build();

    const qint64 m_boatId;
    const QString m_language;
    const EngineHeaderActions m_actions;
    int m_tick = -1;
    std::optional<QStringList> m_keys;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace pelorin
