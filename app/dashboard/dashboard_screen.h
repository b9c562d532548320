#pragma once

#include "app/dashboard/dashboard_routes.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

class DashboardAppBar;
class DashboardModel;
class DashboardSideMenu;
class NotificationCenterButton;
class QuickAddButton;

// The home screen of one boat: the wavy app bar with the account menu, the counters, the
// attention list of the chosen counter, the boat selector and a side menu of sections. The
// figures come from DashboardModel and follow the records notices of what they show, whichever
// page wrote them; nothing is read again because a page opened here closed.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    DashboardScreen(qint64 boatId, QString boatName, QString language, QWidget* parent = nullptr);
    ~DashboardScreen() override;
    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    qint64 boatId() const { return m_boatId; }
    const QString& boatName() const { return m_boatName; }
    // The language code the opener gave.
    const QString& language() const { return m_language; }
    DashboardModel& model() const { return *m_model; }
    bool boatSelectorExpanded() const { return m_boatSelectorExpanded; }
    // The overview card's open breakdown: none, "income" or "expenses".
    const std::optional<QString>& overviewPanel() const { return m_overviewPanel; }
    bool sideMenuOpen() const;
    // Outside a shared boat only.
    QuickAddButton* quickAdd() const;

    QCoro::Task<> reload();
    // Inside a shared boat (and never twice at once): asks whether the member's private crew
    // profile is complete and shows or hides the notice; a failure leaves the state as it was.
    QCoro::Task<> checkCrewProfile();
    // The crew-profile notice's tap: the identity screen, then the check again once it closes.
    QCoro::Task<> openMaritimeIdentity();
    enum class CrewProfileState { Pending, Complete, Incomplete };
    CrewProfileState crewProfileState() const { return m_crewProfile; }
    QCoro::Task<> chooseExpiryWindow();
    void setSideMenuOpen(bool open);
    const DashboardRoutes& routes() const { return m_routes; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the open side menu before it goes back.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The default tasks, then the records watch and the first load.
    QCoro::Task<> start();
    void build();
    // Brings the attention list's heading into view, animated.
    void scrollToAttentionList();
    void buildAppBar();
    void buildSideMenu();
    void buildQuickAdd();
    QWidget* buildContent(QWidget* parent);
    QWidget* buildFinancialOverview(QWidget* parent);
    QWidget* buildLoadError(QWidget* parent);
    void onLanguageChanged();

    const qint64 m_boatId;
    const QString m_boatName;
    const QString m_language;
    const DashboardRoutes m_routes;
    DashboardModel* m_model = nullptr;
    bool m_boatSelectorExpanded = false;
    std::optional<QString> m_overviewPanel;
    int m_scrollValue = 0;
    CrewProfileState m_crewProfile = CrewProfileState::Pending;
    bool m_crewProfileChecking = false;

    DashboardAppBar* m_appBar = nullptr;
    QPointer<QToolButton> m_accountButton;
    QPointer<NotificationCenterButton> m_bell;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    DashboardSideMenu* m_sideMenu = nullptr;
    QPointer<QuickAddButton> m_quickAdd;
};

} // namespace pelorin
