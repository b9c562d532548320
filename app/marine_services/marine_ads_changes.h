#pragma once

#include <QObject>

namespace pelorin {

// Told by the advertisement panel that saved or removed an advertisement, so that every other
// panel alive (the directory's, the boards', the home's, also those under the page on top)
// shows the list as it is now rather than the one it read when it started.
class MarineAdsChanges : public QObject {
    Q_OBJECT
public:
    static MarineAdsChanges& instance();

    void announce(const QObject* origin) { emit changed(origin); }

signals:
    // origin: the panel whose own save or removal reloads it already.
    void changed(const QObject* origin);

private:
    MarineAdsChanges() = default;
};

} // namespace pelorin
