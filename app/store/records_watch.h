#pragma once

#include "app/store/records_notifier.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pelorin {

class Timer;

// Which notices concern a page: those of its gateway, of its boat (account-wide notices and
// pages of every boat pass) and of the tables it shows (none named: every table).
struct RecordsScope {
    const AccountDatabase* database = nullptr;
    std::optional<qint64> boatId;
    QStringList tables;

    bool covers(const RecordsChanged& change) const;
};

// Keeps a page up to date with the records it shows, whichever page wrote them: the notices of
// one event-loop turn that its scope covers lead to one reload, on the next turn of the timer
// source. Lives as a child of the page, so nothing fires after the page is gone.
class RecordsWatch : public QObject {
    Q_OBJECT
public:
    RecordsWatch(RecordsScope scope, std::function<void()> reload, QObject* page);
    ~RecordsWatch() override;

    // Whether a reload waits for the next turn.
    bool pending() const { return m_pending; }
    // Replaces the scope given first.
    void setScope(RecordsScope scope) { m_scopes.front() = std::move(scope); }
    // The notices of another scope count too, as a boat's page that lists the fleet follows
    // every boat's names; they join the same one reload per turn.
    void addScope(RecordsScope scope) { m_scopes.push_back(std::move(scope)); }

private:
    void onChanged(const RecordsChanged& change);

    std::vector<RecordsScope> m_scopes;
    std::function<void()> m_reload;
    std::unique_ptr<Timer> m_timer;
    bool m_pending = false;
};

} // namespace pelorin
