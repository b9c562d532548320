#pragma once

#include "app/ui/route_names.h"

#include <QVariant>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace pelorin {

class AccountDatabase;
class MedicineItemEditor;
class NauticalAppBar;
struct MedicineItemAccess;
class Timer;

// The editor of one item of a boat's medical kit: the required quantity, the count on board
// (written at once), product name, expiry, location and notes (written half a second after
// the last keystroke, and at once when the page closes), and Save, which writes everything
// and outside a shared boat renews the reminders, the calendar event and the drive backup.
class MedicineDetailsScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (MedicineDetailsArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    explicit MedicineDetailsScreen(MedicineDetailsArguments item, QWidget* parent = nullptr);
    ~MedicineDetailsScreen() override;

    bool isLoaded() const;
    bool loadFailed() const;
    bool isBusy() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QWidget* buildRequiredCard(QWidget* parent);
    QWidget* buildOnBoardCard(QWidget* parent);
    QWidget* buildFields(QWidget* parent);
    void applyTheme();
    void refresh();
    void fillFields();
    void fieldEdited(std::unique_ptr<Timer>& timer);
    void cancelTimers();
    MedicineItemAccess access() const;
    AccountDatabase& records() const;
    QString text(const char* greek, const char* english) const;

    QCoro::Task<> load();
    QCoro::Task<> changeQuantity(int delta);
    QCoro::Task<> autoSave();
    QCoro::Task<> selectExpiryDate();
    QCoro::Task<> saveItem();

    std::shared_ptr<MedicineItemEditor> m_editor;
    NauticalAppBar* m_bar = nullptr;
    QList<QLabel*> m_mutedLabels;
    QList<QLabel*> m_bodyLabels;
    QToolButton* m_decrease = nullptr;
    QToolButton* m_increase = nullptr;
    QLabel* m_quantity = nullptr;
    QProgressBar* m_quantityProgress = nullptr;
    QLabel* m_quantityHint = nullptr;
    QPushButton* m_retry = nullptr;
    QLineEdit* m_productName = nullptr;
    QLineEdit* m_expiry = nullptr;
    QCheckBox* m_noExpiry = nullptr;
    QLineEdit* m_location = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_save = nullptr;
    std::unique_ptr<Timer> m_productTimer;
    std::unique_ptr<Timer> m_locationTimer;
    std::unique_ptr<Timer> m_notesTimer;
    bool m_filling = false;
};

} // namespace pelorin
