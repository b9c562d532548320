#pragma once

#include "app/boats/fleet_boat_pages.h"
#include "app/boats/fleet_snapshot.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace pelorin {

class Boat;
class FleetCommunityEntry;
class JsonValue;
class NotificationCenterButton;

// The fleet: the account's own boats and the boats other owners share with the user, with the
// entries that belong to no single boat. Screens of other areas are reached by their route names
// once they are registered on the RootNavigator; an entry whose route is missing is not
// offered.
class MyBoatsScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyBoatsScreen(QWidget* parent = nullptr);

    // Reads the boats, the default boat and the shared workspaces again and rebuilds. Also the
    // "My fleet" entry, the "Retry" button and the change callback of the backup screens.
    QCoro::Task<> _loadBoats();
    // Asks the server whether the account is suspended; a failure leaves the state as it was.
    QCoro::Task<> _checkAccountStatus();
    // The account screen; the account status is checked again when it closes.
    QCoro::Task<> _openProfile();
    // The set-up of a new boat, then a reload.
    QCoro::Task<> _addBoat();

    const FleetSnapshot& snapshot() const { return m_data; }
    bool isLoading() const { return m_loading; }
    // The error's text, in the current language, while the first load has failed and nothing
    // was ever shown.
    std::optional<QString> loadError() const;
    bool isSuspended() const { return m_suspended; }
    std::vector<JsonValue> _visibleSharedBoats() const { return m_data.visibleSharedBoats(); }
    bool _showWelcome() const;

signals:
    // After each load has replaced the state.
    void boatsLoaded();

private:
    void _onLanguageChanged();
    // A tapped reminder is routed after the current frame, also one tapped before the fleet opened.
    void _onNotificationTap();
    QCoro::Task<> _openNotification();
    void build();
    void buildAccountButton();
    QWidget* buildMainArea(QWidget* parent);
    QWidget* _buildFirstBoatWelcome(QWidget* parent);
    QWidget* _buildCrewHome(QWidget* parent);
    QWidget* buildBoatList(QWidget* parent);
    QWidget* ownBoatCard(const Boat& boat, QWidget* parent);
    QWidget* _sharedBoatCard(const JsonValue& workspace, QWidget* parent);
    bool showAddBoatButton() const;
    void placeAddBoatButton();
    QString language() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_column = nullptr;
    QWidget* m_bar = nullptr;
    QPointer<NotificationCenterButton> m_bell;
    QPointer<QWidget> m_accountButton;
    QPointer<QWidget> m_body;
    FleetCommunityEntry* m_community = nullptr;
    FleetBoatPages m_pages;
    QPushButton* m_addBoat = nullptr;

    FleetSnapshot m_data;
    bool m_loading = true;
    // Kept as the error, not its text: a language change rebuilds the page without loading.
    std::exception_ptr m_loadError;
    int m_loadGeneration = 0;
    bool m_suspended = false;
    bool m_showSetupGuide = false;
};

} // namespace pelorin
