#pragma once

#include "app/ui/nautical_icons.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;
enum class SignOutBackupChoice;

// Who is signed in and how, the crew display name and contact phone of the assistance profile,
// the entries to the maritime identity and the maritime CV, the administrators' entry, and the sign-out: the
// SessionEnd's steps, with the final drive backup. Opened with insideSharedBoat set from a
// shared boat's dashboard: the sign-out then makes no backup.
class AccountSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccountSettingsScreen(bool insideSharedBoat = false, QWidget* parent = nullptr);

    bool insideSharedBoat() const { return m_insideSharedBoat; }
    bool isSigningOut() const { return m_signingOut; }
    bool isSavingBackup() const { return m_savingBackup; }

    // Bound to the sign-out button; raises nothing.
    QCoro::Task<> signOut();
    // The editors behind the profile card's two buttons; they raise nothing.
    QCoro::Task<> editCrewDisplayName();
    QCoro::Task<> editContact();

    // Whether the signed-in user is an administrator: the freshly refreshed token's claim
    // pelorinAdmin is exactly true. Any failure answers false.
    static QCoro::Task<bool> checkAdmin();

private:
    void build();
    QCoro::Task<> refreshGoogleProfile();
    QCoro::Task<> loadCrewProfile();
    QCoro::Task<> resolveAdmin();
    void addProfileCard(QWidget* canvas, const QString& language);
    // An entry of the list that opens another area's page by its route.
    struct FeatureEntry {
        QString objectName;
        NauticalIcon icon;
        QString title;
        QString subtitle;
        QString route;
        QVariant arguments;
    };
    void addFeatureEntry(QWidget* canvas, const FeatureEntry& feature);
    void addAdminEntry(QWidget* canvas, const QString& language);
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
    // From the assistance profile; the display name is none until a non-blank one loads.
    std::optional<QString> m_crewDisplayName;
    QString m_phone;
    bool m_showPhoneOnPosts = false;
    // The administrator check, asked once per screen; none while it runs.
    bool m_adminAsked = false;
    std::optional<bool> m_isAdmin;
    // Every action of the list, disabled while a sign-out runs.
    QList<QPushButton*> m_actions;
};

} // namespace pelorin
