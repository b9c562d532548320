#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

class NauticalAppBar;
class Switch;
struct DocumentRecordInput;

// Edits the stored record of one catalogue item of one boat: issue and expiry dates (or no
// expiry), quantity, cost, the issuing company with phone and e-mail, notes and one attached
// PDF or picture. Save writes the record, re-plans the reminders and updates the calendar
// event (outside a shared boat) and closes the screen with true.
class DocumentDetailsScreen : public QWidget {
    Q_OBJECT
public:
    DocumentDetailsScreen(qint64 boatId, QString documentKey, QString itemName, QString categoryId, QString language,
                          QWidget* parent = nullptr);

    // Pushes the screen on the page stack that holds from; true when the record was saved.
    static QCoro::Task<bool> open(const QWidget* from, qint64 boatId, QString documentKey, QString itemName,
                                  QString categoryId, QString language);

    // Routes a tapped reminder's payload: a document reminder of this account's boat opens its
    // details (on top of whatever page is uppermost), a medical one the medical kit's editor by
    // route; anything that no longer leads anywhere
    // shows "This reminder item is no longer available." over `from`. True when a document
    // was saved there, for the caller's backup.
    static QCoro::Task<bool> openFromReminder(QWidget* from, std::optional<QString> payload, QString language);

    bool isLoading() const { return m_loading; }
    // Whether the record and the boat were read (a record that does not exist yet counts):
    // until then nothing can be saved or attached.
    bool isLoaded() const { return m_loaded; }
    bool isBusy() const { return m_actionBusy; }
    std::optional<QString> attachmentPath() const { return m_attachmentPath; }

    // The three attach buttons: "camera", "gallery" or "pdf".
    QCoro::Task<> pickAttachment(QString kind);
    QCoro::Task<> deleteAttachment();
    QCoro::Task<> shareAttachment();
    QCoro::Task<> saveAndClose();

private:
    QCoro::Task<> loadRecord();
    void retryLoad();
    // Writes the record with its side effects; throws what stops the write.
    QCoro::Task<> saveRecord();
    QCoro::Task<> pickAttachmentGranted(QString kind);
    static void removeUnrecordedCopy(const std::optional<QString>& copy);
    QCoro::Task<> pickDate(bool expiry);
    QCoro::Task<> openAttachment();
    QCoro::Task<> openSharedAttachment();
    QCoro::Task<std::optional<QString>> pickSource(QString kind);
    DocumentRecordInput input() const;
    void changeQuantity(int step);
    void setNoExpiry(bool on);

    void build();
    // Shows the state: loading or form, dates, switch, quantity and the attachment section.
    void refresh();
    // Colours follow the theme, also when it changes while the screen is open.
    void applyTheme();
    void rebuildAttachmentSection();
    QString formatDate(const std::optional<QDateTime>& date) const;

    const qint64 m_boatId;
    const QString m_documentKey;
    const QString m_itemName;
    const QString m_categoryId;
    const QString m_language;
    // Whether the member may write this record: its update right once the shared boat holds
    // it, its create right for the first one; always outside a shared boat.
    bool m_canEdit = false;

    bool m_loading = true;
    bool m_loaded = false;
    // The last read found no record or a boat without its identity.
    bool m_awaitingRecord = false;
    std::optional<QString> m_loadError;
    bool m_actionBusy = false;
    std::optional<QDateTime> m_issueDate;
    std::optional<QDateTime> m_expiryDate;
    bool m_noExpiry = false;
    std::optional<QString> m_boatUuid;
    std::optional<QString> m_attachmentPath;
    std::optional<QString> m_attachmentName;
    std::optional<QString> m_attachmentType;
    std::optional<QByteArray> m_previewBytes;
    QString m_quantityText;

    NauticalAppBar* m_bar = nullptr;
    QLabel* m_loadingLabel = nullptr;
    QWidget* m_loadFailure = nullptr;
    QWidget* m_form = nullptr;
    QPushButton* m_issueTile = nullptr;
    Switch* m_noExpirySwitch = nullptr;
    QLabel* m_noExpiryLine = nullptr;
    QPushButton* m_expiryTile = nullptr;
    QLabel* m_permanentLine = nullptr;
    QWidget* m_quantityRow = nullptr;
    QLabel* m_quantityValue = nullptr;
    QLineEdit* m_cost = nullptr;
    QLineEdit* m_company = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QVBoxLayout* m_attachmentLayout = nullptr;
    QWidget* m_attachmentSection = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pelorin
