#pragma once

#include "app/safety/marivo_position.h"
#include "app/safety/sos_hub_rules.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QProgressBar;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// One boat's emergency hub: a request for help to nearby vessels of the assistance network, the
// muster list, the collision regulations, the MAYDAY and PAN PAN scripts, 112, the GPS position
// and the VHF guide. It transmits nothing over radio and loads nothing when it opens.
class BoatSosScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (BoatSosArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    BoatSosScreen(qint64 boatId, QString boatName, std::optional<QString> networkBoatId, QWidget* parent = nullptr);

    qint64 boatId() const { return m_boatId; }
    const QString& boatName() const { return m_boatName; }
    const std::optional<QString>& networkBoatId() const { return m_networkBoatId; }
    bool busy() const { return m_busy; }
    bool locating() const { return m_locating; }
    const std::optional<PositionFix>& position() const { return m_position; }
    const std::optional<SosPendingRequest>& pendingRequest() const { return m_pendingRequest; }

    // The tiles' actions.
    QCoro::Task<> requestHelp();
    QCoro::Task<> showInstructions(bool mayday);
    QCoro::Task<> call112();
    QCoro::Task<> showGpsPosition();
    QCoro::Task<> getPosition();

private:
    // A step's words in both languages, picked when a failure is told.
    struct Step {
        const char* greek;
        const char* english;
    };
    using MarivoAction = std::function<QCoro::Task<>(QString networkBoatId, QString uid)>;

    void rebuild();
    void openPage(const char* route, const QVariant& arguments);
    void helpMessage(const QString& text);
    void setBusy(bool busy);
    QCoro::Task<> withMarivo(MarivoAction action);
    QCoro::Task<std::optional<QString>> findNetworkBoatId();
    QCoro::Task<> sendRequest(QString networkBoatId, QString uid);

    const qint64 m_boatId;
    const QString m_boatName;
    const std::optional<QString> m_networkBoatId;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QProgressBar* m_progress = nullptr;

    std::optional<PositionFix> m_position;
    bool m_locating = false;
    std::optional<QString> m_locationError;
    bool m_busy = false;
    std::optional<SosPendingRequest> m_pendingRequest;
    Step m_step{"", ""};
};

} // namespace pelorin
