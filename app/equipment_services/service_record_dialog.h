#pragma once

#include "app/equipment_services/service_recording.h"
#include "app/ui/form_dialog_widgets.h"

#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class DateButton;

// "RECORD: <service>": what was done, when, by whom and at what cost. Nothing is refused; the
// caller reads the typed form.
class ServiceRecordDialog : public QWidget {
    Q_OBJECT
public:
    // The form when confirmed with OK, nothing when cancelled or dismissed. The date starts at
    // today and the contact at the service's last provider.
    static QCoro::Task<std::optional<ServiceRecordingForm>> ask(QWidget* over, PlannedService service,
                                                                QString language);

    ServiceRecordDialog(const PlannedService& service, const QString& language);

    ServiceRecordingForm values() const;

private:
    void showPerformer();

    const QString m_language;
    DateButton* m_dateButton = nullptr;
    QLineEdit* m_hours = nullptr;
    QComboBox* m_performer = nullptr;
    QLabel* m_contactLabel = nullptr;
    QLineEdit* m_contact = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_parts = nullptr;
    QLineEdit* m_partsCost = nullptr;
    QLineEdit* m_labourCost = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::ServiceRecordingForm)
