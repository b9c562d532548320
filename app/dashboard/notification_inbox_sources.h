#pragma once

#include "app/core/json_value.h"

#include <QObject>
#include <QString>
#include <array>
#include <exception>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One list the notification centre waits for: no answer yet, a failure, or the list.
struct InboxList {
    enum class State { Waiting, Failed, Ready };
    State state = State::Waiting;
    std::vector<JsonValue> items;
    std::exception_ptr error;
};

// A tile's count: "!" after a failure, "…" while waiting, else the number of items.
QString inboxCountText(const InboxList& list);
// The assistance tile's count: the incidents, with "+" when some inboxes could not be read.
QString marivoCountText(std::size_t incidents, bool partialFailure);

// The centre's three lists from the server: the listed community notifications, the pending
// crew invitations and the answers to the user's own invitations. Each is loaded on its own;
// loading one again replaces it at once, and a late answer of an earlier load is dropped.
class NotificationInboxSources : public QObject {
    Q_OBJECT
public:
    enum class Source { Listings, Invites, Responses };

    explicit NotificationInboxSources(QObject* parent = nullptr);

    const InboxList& list(Source source) const { return m_lists[index(source)]; }
    void reload(Source source);
    void reloadAll();

signals:
    void changed(pelorin::NotificationInboxSources::Source source);

private:
    static std::size_t index(Source source) { return std::size_t(source); }
    QCoro::Task<> load(Source source, int generation);

    std::array<InboxList, 3> m_lists;
    std::array<int, 3> m_generations{};
};

} // namespace pelorin
