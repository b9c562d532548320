#pragma once

#include "app/core/row.h"
#include "app/marine_services/marine_service_store.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace pelorin {

// The entry dialog of the directory: a new personal entry, or the fields of one to edit.
class MarineServiceDialog : public QWidget {
    Q_OBJECT
public:
    // The trimmed values saved, nothing when cancelled or dismissed. row: the entry edited.
    static QCoro::Task<std::optional<MarineServiceEntry>> ask(QWidget* over, QString language, std::optional<Row> row);

    MarineServiceDialog(const QString& language, const std::optional<Row>& row);

    // The fields' values, trimmed.
    MarineServiceEntry entry() const;
    QSize sizeHint() const override;

private:
    void save();

    QString m_language;
    QLineEdit* m_name = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_region = nullptr;
    QLineEdit* m_city = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_website = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::MarineServiceEntry)
