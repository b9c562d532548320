#pragma once

#include "app/charters/bareboat_details_form.h"

#include <QHash>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

class BareboatMeterField;
class ScrollColumn;
class BareboatTextField;

// The bareboat check-in or check-out of one charter: checklist or damage and cleaning, the hour
// meters, the form fields of the mode. Save runs every check and keeps the dialog open, with
// the reason, until they pass; it only collects, the caller stores the form it returns.
class BareboatDetailsDialog : public QWidget {
    Q_OBJECT
public:
    // The checked form after Save, nothing after Cancel or a dismissal.
    static QCoro::Task<std::optional<BareboatDetailsForm>> ask(QWidget* over, BareboatDetailsForm form);

    explicit BareboatDetailsDialog(BareboatDetailsForm form);
    QSize sizeHint() const override;

    const BareboatDetailsForm& form() const { return m_form; }

private:
    void buildChecklist(QVBoxLayout* column, QWidget* canvas);
    void buildDamage(QVBoxLayout* column, QWidget* canvas);
    void buildCleaning(QVBoxLayout* column, QWidget* canvas);
    void buildHandoverReadings(QVBoxLayout* column, QWidget* canvas);
    void buildMeters(QVBoxLayout* column, QWidget* canvas);
    void buildFields(QVBoxLayout* column, QWidget* canvas);
    void save();

    BareboatDetailsForm m_form;
    QHash<QString, BareboatTextField*> m_fields;
    QWidget* m_damageNote = nullptr;
    ScrollColumn* m_scroll = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::BareboatDetailsForm)
