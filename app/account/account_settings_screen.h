#pragma once

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class CentredList;
class DatabaseService;
class NauticalAppBar;
enum class SignOutBackupChoice;

// Who is signed in and how, and the sign-out with its final drive backup. Opened with
// insideSharedBoat set from a shared boat's dashboard: the sign-out then makes no backup.
class AccountSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // The route's arguments: {insideSharedBoat (bool)}.
    static constexpr const char* kRoute = "accountSettings";

    explicit AccountSettingsScreen(bool insideSharedBoat = false, QWidget* parent = nullptr);

    bool insideSharedBoat() const { return m_insideSharedBoat; }
    bool isSigningOut() const { return m_signingOut; }
    bool isSavingBackup() const { return m_savingBackup; }

    // Bound to the sign-out button; raises nothing.
    QCoro::Task<> signOut();

    // Replaces the cloud authentication's sign-out (which cannot fail on its own) so tests can
    // make it fail; nullptr restores it.
    static void setCloudSignOutForTesting(std::function<QCoro::Task<>()> signOut);

private:
    void build();
    QCoro::Task<> refreshGoogleProfile();
    QCoro::Task<> runFinalBackup(DatabaseService* database);
    QCoro::Task<SignOutBackupChoice> chooseAfterFailedBackup();
    void setSigningOut(bool signingOut);
    void setSavingBackup(bool saving);
    void updateSignOutButton();

    bool m_insideSharedBoat;
    bool m_signingOut = false;
    bool m_savingBackup = false;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QPushButton* m_signOutButton = nullptr;
};

} // namespace pelorin
