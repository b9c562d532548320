/*
 * Declares a widget that runs an export as coroutines and keeps the result in memory until it is
 * saved, shared or replaced. The inline queries read that state directly. The progress object is
 * handed in by the creator, while the child widgets start as null pointers.
 */
#pragma once

#include "app/transfer/boat_transfer_models.h"
#include "app/ui/form_dialog_widgets.h"

#include <QByteArray>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

// QToolButton, QLabel and QPushButton are used below without a declaration here, so they depend on
// the includes above.
class QProgressBar;

namespace pelorin {

class TransferPasswordField;
class TransferProgress;
class TransferProgressLine;

// The export half of the transfer screen: the password (a generated one at start), its
// strength, the export with its progress, then Save, Share or New export.
class TransferExportSection : public QWidget {
    Q_OBJECT
public:
    TransferExportSection(qint64 boatId, QString boatName, QString language, TransferProgress* progress,
                          QWidget* parent = nullptr);

    bool isExporting() const { return m_exporting; }
    bool hasExportedFile() const { return m_bytes.has_value(); }
    QString exportedFileName() const { return m_fileName; }

    QCoro::Task<> exportBoat();
    void generatePassword();
    QCoro::Task<> saveFile();
    QCoro::Task<> shareFile();
    void newExport();

    // Static, so a progress callback can name a stage without touching a section.
    static QString exportStageLabel(BoatExportStage stage, const QString& language);

private:
    void updateState();
    void updateStrength();

    qint64 m_boatId;
    QString m_boatName;
    QString m_language;
    TransferProgress* m_progress;
    bool m_exporting = false;
    QString m_error;
    // Unset means there is no exported file, which is what hasExportedFile() tests.
    std::optional<QByteArray> m_bytes;
    QString m_fileName;

    TransferPasswordField* m_password = nullptr;
    QToolButton* m_dice = nullptr;
    QWidget* m_meter = nullptr;
    QProgressBar* m_meterBar = nullptr;
    QLabel* m_meterText = nullptr;
    TransferProgressLine* m_progressLine = nullptr;
    QPushButton* m_create = nullptr;
    QWidget* m_fileActions = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace pelorin
