#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace pelorin {

class TransferExportSection;
class TransferImportSection;
class TransferProgress;

// One boat's transfer: the chosen boat with its export (only for a boat id above 0), the import
// of a file and how the two owners go about it. Closes with the new boat's id after an import.
class BoatTransferScreen : public QWidget {
    Q_OBJECT
public:
    BoatTransferScreen(qint64 boatId, QString boatName, std::optional<QString> vesselType, QString language,
                       QWidget* parent = nullptr);

    qint64 boatId() const { return m_boatId; }
    // Null when opened only to import.
    TransferExportSection* exportSection() const { return m_export; }
    TransferImportSection* importSection() const { return m_import; }

private:
    QWidget* buildBoatHeader(QWidget* parent) const;
    QWidget* buildExplanation(QWidget* parent) const;

    qint64 m_boatId;
    QString m_boatName;
    std::optional<QString> m_vesselType;
    QString m_language;
    TransferProgress* m_progress = nullptr;
    TransferExportSection* m_export = nullptr;
    TransferImportSection* m_import = nullptr;
};

} // namespace pelorin
