#pragma once

#include "app/transfer/boat_transfer_models.h"

#include <QByteArray>
#include <QWidget>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace pelorin {

class TransferErrorBox;
class TransferPasswordField;
class TransferProgress;
class TransferProgressLine;

// The import half of the transfer screen: pick a .boatbackup, give its password, look at what
// it holds, confirm, and the new boat is created; the screen then closes with its id. The
// picked file stays in memory only.
class TransferImportSection : public QWidget {
    Q_OBJECT
public:
    TransferImportSection(QString language, TransferProgress* progress, QWidget* parent = nullptr);

    bool isImporting() const { return m_importing; }
    bool hasPickedFile() const { return m_bytes.has_value(); }
    QString errorText() const { return m_error; }

    QCoro::Task<> pickBackupFile();
    QCoro::Task<> previewImport();
    QCoro::Task<> performImport();
    void forgetFile();

    static QString importStageLabel(BoatImportStage stage, const QString& language);
    // What the screen says for a failed preview or import.
    static QString errorMessageForStatus(const std::exception& error, const QString& language);
    // "12.3 KB".
    static QString sizeText(qint64 bytes);

signals:
    // A boat was imported; the screen closes with its id.
    void imported(qint64 boatId);

private:
    QCoro::Task<bool> showPreviewDialog(BoatImportPreview preview);
    QCoro::Task<> followImport(BoatImportResult result);
    void updateState();
    // Shows the reason in its box and scrolls the page until the box is in sight: the section may
    // sit below the fold, under the export of a boat.
    void showError(const QString& reason);

    QString m_language;
    TransferProgress* m_progress;
    bool m_importing = false;
    QString m_error;
    std::optional<QByteArray> m_bytes;
    QString m_fileName;

    QPushButton* m_select = nullptr;
    QWidget* m_fileBox = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QLabel* m_fileSizeLabel = nullptr;
    TransferPasswordField* m_password = nullptr;
    TransferProgressLine* m_progressLine = nullptr;
    QPushButton* m_preview = nullptr;
    TransferErrorBox* m_errorBox = nullptr;
};

} // namespace pelorin
