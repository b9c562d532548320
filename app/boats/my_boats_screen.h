#pragma once

#include "app/boats/fleet_snapshot.h"

#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class Boat;
class JsonValue;
class NauticalAppBar;

// The fleet: the account's own boats and the boats other owners share with the user, with the
// entries that belong to no single boat. Screens of other areas are reached by the routes
// below when they are registered on the RootNavigator; an entry whose route is missing is
// not offered.
class MyBoatsScreen : public QWidget {
    Q_OBJECT
public:
    // Arguments of each route (a QVariantMap) and the value the fleet expects back:
    // - boatSetup {language, isEditing (bool), boatId (qint64, absent for a new boat),
    //   returnBoatId (bool)}: the new boat's id when returnBoatId is set, else nothing;
    // - boatConfig {boatId, boatName, language};
    // - dashboard {boatId, boatName, language};
    // - accountSettings {insideSharedBoat (bool)}.
    static constexpr const char* kBoatSetupRoute = "boatSetup";
    static constexpr const char* kBoatConfigRoute = "boatConfig";
    static constexpr const char* kDashboardRoute = "dashboard";
    static constexpr const char* kAccountSettingsRoute = "accountSettings";

    explicit MyBoatsScreen(QWidget* parent = nullptr);
    ~MyBoatsScreen() override;

    // Reads the boats, the default boat and the shared workspaces again and rebuilds.
    QCoro::Task<> loadBoats();
    // Asks the server whether the account is suspended; a failure leaves the state as it was.
    QCoro::Task<> checkAccountStatus();

    const FleetSnapshot& snapshot() const { return m_data; }
    bool isLoading() const { return m_loading; }
    bool isSuspended() const { return m_suspended; }

signals:
    // After each load has replaced the state (tests and the welcome flow wait for it).
    void boatsLoaded();

private:
    void build();
    QWidget* buildBody();
    QWidget* buildFirstBoatWelcome();
    QWidget* buildCrewHome();
    QWidget* buildBoatList();
    QWidget* ownBoatCard(const Boat& boat);
    QWidget* sharedBoatCard(const JsonValue& workspace);
    bool showWelcome() const;
    bool showAddBoatButton() const;
    QString language() const;

    QCoro::Task<> openProfile();
    QCoro::Task<> addBoat();
    QCoro::Task<> openBoat(Boat boat);
    QCoro::Task<> openBoatConfig(Boat boat);
    QCoro::Task<> openBoatCrew(Boat boat);
    QCoro::Task<> openSharedBoat(JsonValue workspace);
    QCoro::Task<> makeDefault(Boat boat);
    QCoro::Task<> confirmDeleteBoat(Boat boat);
    QCoro::Task<> confirmDeleteSharedBoat(JsonValue workspace);
    QCoro::Task<> pushAndReload(QString route, QVariantMap arguments);

    NauticalAppBar* m_bar = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QPushButton> m_addBoat;

    FleetSnapshot m_data;
    bool m_loading = true;
    bool m_suspended = false;
    bool m_showSetupGuide = false;
};

} // namespace pelorin
