#pragma once

#include "app/account/document_database.h"
#include "app/backup/backup_tools.h"
#include "app/backup/google_drive_service.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// Where the account's backups stand (the drive's current backup against this machine's
// baseline, the newest copy in the cloud document database) and what the user can do with
// them: a manual backup, a restore, a local inspection, the receipt-folder test and the two
// resets of the operational records.
class BackupSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // The opener's reload, awaited after a completed restore and after either reset.
    using DataChanged = BackupTools::DataChanged;
    using RestoreSource = BackupRestoreSource;

    BackupSettingsScreen(QString language, DataChanged onDataChanged, QWidget* parent = nullptr);

    // The handlers behind the page's buttons; they raise nothing.
    QCoro::Task<> checkDriveBackupInfo();
    QCoro::Task<> checkFirestoreBackup();
    QCoro::Task<> backupNow(bool forceOverwrite = false);
    QCoro::Task<> chooseRestoreSource();
    QCoro::Task<> previewAndRestore(RestoreSource source = RestoreSource::Current);
    QCoro::Task<> inspectBackupLocally();
    QCoro::Task<> testReceiptFolders();
    QCoro::Task<> confirmLocalOperationalReset();
    QCoro::Task<> confirmFullOperationalReset();

    bool isBusy() const { return m_busy; }
    // Before the first loads started, or while one of them runs.
    bool isLoading() const { return !m_loadsStarted || m_cloudChecking || m_driveLoading; }
    bool isResetRunning() const { return m_tools.resetRunning(); }
    std::optional<QString> errorLine() const { return m_error; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void buildBackupCard(QWidget* canvas);
    void buildCloudSection(QWidget* card, QVBoxLayout* rows);
    void buildDataCard(QWidget* canvas);
    void startLoads();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    QString failureText(const std::exception& error) const;
    void showMessage(const QString& text);

    QCoro::Task<> showConflictDialog();

    QString m_language;
    DataChanged m_onDataChanged;
    bool m_firstShown = false;
    bool m_loadsStarted = false;

    bool m_busy = false;
    std::optional<RemoteBackupVersion> m_remoteBackup;
    std::optional<QString> m_driveNotice;
    bool m_driveLoading = false;
    std::optional<QString> m_syncNotice;
    std::optional<DocumentSnapshot> m_cloudSnapshot;
    std::optional<QString> m_cloudNotice;
    bool m_cloudChecking = false;
    std::optional<QString> m_error;
    // Set while a restore started from the conflict dialog holds busy for itself.
    bool m_restoreTookOver = false;

    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    BackupTools m_tools;
};

} // namespace pelorin
