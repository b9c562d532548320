#pragma once

#include <QFrame>
#include <QString>

namespace pelorin {

class Boat;
class JsonValue;
struct FleetSnapshot;

// An own boat on the fleet page: its sign, owner chip, name, type, charter mode and
// registration (pressed: the boat opens), the default star and its crew, settings and delete
// buttons. The card only asks; the fleet acts.
class FleetOwnBoatCard : public QFrame {
    Q_OBJECT
public:
    FleetOwnBoatCard(const Boat& boat, const FleetSnapshot& fleet, const QString& lang, QWidget* parent);

signals:
    void opened();
    void defaultRequested();
    void crewRequested();
    void settingsRequested();
    void deleteRequested();
};

// A shared workspace on the fleet page: its name and the user's role there, and for its owner
// a delete button.
class FleetSharedBoatCard : public QFrame {
    Q_OBJECT
public:
    FleetSharedBoatCard(const JsonValue& workspace, const QString& lang, QWidget* parent);

signals:
    void opened();
    void deleteRequested();
};

} // namespace pelorin
