#pragma once

#include "app/equipment_services/service_history_entry.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelorin {

class DateButton;

// "EDIT: <service>": the date, hours, who did it, phone, e-mail, cost and notes of one history
// entry. It checks nothing; its caller reads the texts once it has closed.
class ServiceHistoryEntryDialog : public QWidget {
    Q_OBJECT
public:
    // The edited entry on SAVE, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<ServiceHistoryEntry>> ask(QWidget* over, ServiceHistoryEntry entry,
                                                               QString serviceName, QString language);

    ServiceHistoryEntryDialog(const ServiceHistoryEntry& entry, const QString& serviceName, const QString& language);

private:
    void save();

    const QString m_language;
    DateButton* m_dateButton = nullptr;
    QLineEdit* m_hours = nullptr;
    QLineEdit* m_company = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_cost = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::ServiceHistoryEntry)
