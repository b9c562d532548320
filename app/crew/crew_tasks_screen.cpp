#include "app/crew/crew_tasks_screen.h"

#include "app/ui/root_navigator.h"

#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr char kCrewTasksMaintenanceRoute[] = "maintenance";

} // namespace

QWidget* CrewTasksScreen::fromRoute(const QVariant& arguments)
{
    const QVariantMap map = arguments.toMap();
    return new CrewTasksScreen(map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("boatName")).toString(),
                               map.value(QStringLiteral("language")).toString());
}

CrewTasksScreen::CrewTasksScreen(qint64 boatId, const QString& boatName, const QString& language, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("crewTasksScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* maintenance = RootNavigator::instance().makeNamed(
        QString::fromLatin1(kCrewTasksMaintenanceRoute),
        QVariantMap{{QStringLiteral("boatId"), boatId}, {QStringLiteral("boatName"), boatName}, {QStringLiteral("language"), language},
                    {QStringLiteral("crewTasksMode"), true}, {QStringLiteral("refuelMode"), false}});
    column->addWidget(maintenance);
}

} // namespace pelorin
