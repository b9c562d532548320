#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

namespace pelorin {

// The crew's task checklist of a boat: the maintenance screen in its crew-tasks mode, reached
// by name since it belongs to the maintenance area.
class CrewTasksScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    CrewTasksScreen(qint64 boatId, const QString& boatName, const QString& language, QWidget* parent = nullptr);
};

} // namespace pelorin
