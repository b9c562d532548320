#pragma once

#include "app/marine_services/marine_public_service_rules.h"

#include <QMetaType>
#include <QWidget>
#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

class QPlainTextEdit;

namespace pelorin {

class Switch;

// The administrator's form of one public service: ten texts and "Published". Nothing is checked.
class MarinePublicServiceDialog : public QWidget {
    Q_OBJECT
public:
    // The form as saved, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<MarinePublicServiceForm>> ask(QWidget* over, std::optional<JsonValue> entry,
                                                                   QString language);

    MarinePublicServiceDialog(const MarinePublicServiceForm& form, const QString& language);

private:
    void save();

    MarinePublicServiceForm m_form;
    std::array<QPlainTextEdit*, 10> m_fields{};
    Switch* m_published = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::MarinePublicServiceForm)
