#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace pelorin {

struct MaritimeCvForm;

// The content of the CV editor's PDF card: what the PDF is for, the file row with "View /
// Download" and "Delete" while a PDF is kept, and the one upload button ("Upload PDF", "Replace
// PDF", or "Please wait..." while a PDF action runs). The buttons only ask; the editor acts.
class MaritimeCvPdfCard : public QWidget {
    Q_OBJECT
public:
    MaritimeCvPdfCard(const QString& language, QWidget* parent);

    // Shows the form's PDF keys; every button is disabled while busy.
    void refresh(const MaritimeCvForm& form, bool busy);

signals:
    void uploadRequested();
    void previewRequested();
    void deleteRequested();

private:
    QPushButton* button(const QString& objectName, const QString& text, bool outlined);

    QString m_language;
    QWidget* m_fileRow = nullptr;
    QLabel* m_fileTitle = nullptr;
    QLabel* m_fileEmail = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_upload = nullptr;
};

} // namespace pelorin
