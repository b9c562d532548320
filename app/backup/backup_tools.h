#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// Where a restore reads the backup from.
enum class BackupRestoreSource { Current, Previous, Firestore };

// The backup page's tools apart from the backup itself: the restore from a chosen source after
// its preview, the local inspection, the receipt-folder test, the two resets of the operational
// records and the repair of maintenance tasks whose boat is gone. Each raises nothing: failures
// show as the page's error line or in the message bar. The page owns the tools.
class BackupTools {
public:
    // The opener's reload, awaited after a completed restore and after either reset.
    using DataChanged = std::function<QCoro::Task<>()>;

    // What the tools need of the page.
    struct Page {
        std::function<bool()> busy;
        // Shows the page again with the flag.
        std::function<void(bool)> setBusy;
        // The error line, shown again at once; noteError keeps it for the next build.
        std::function<void(std::optional<QString>)> setError;
        std::function<void(std::optional<QString>)> noteError;
        std::function<void()> rebuild;
    };

    BackupTools(QWidget* page, QString language, DataChanged onDataChanged, Page hooks);

    QCoro::Task<> chooseRestoreSource();
    QCoro::Task<> previewAndRestore(BackupRestoreSource source);
    QCoro::Task<> inspectBackupLocally();
    QCoro::Task<> testReceiptFolders();
    QCoro::Task<> confirmLocalOperationalReset();
    QCoro::Task<> confirmFullOperationalReset();
    QCoro::Task<> resolveOrphanMaintenanceTasks(qint64 orphanBoatId);

    bool folderTestRunning() const { return m_folderTestRunning; }
    bool resetRunning() const { return m_resetRunning; }

private:
    // The two dialogs of a reset: the warning, then the typed word of the page's language.
    QCoro::Task<bool> confirmReset(QString title, QString message, QString typedMessage);
    // After the dialogs agreed: marks the reset as running, runs it to its end and shows `done`,
    // or `failedLead` and the error.
    QCoro::Task<> runReset(QCoro::Task<bool> asking, std::function<QCoro::Task<>()> reset, QString done,
                           QString failedLead);

    QWidget* m_page;
    QString m_language;
    DataChanged m_onDataChanged;
    Page m_hooks;
    bool m_folderTestRunning = false;
    bool m_resetRunning = false;
};

} // namespace pelorin
