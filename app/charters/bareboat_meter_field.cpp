/*
 * Shows one hour meter and judges its reading on every change of the text. The constructor builds
 * the editor and the line under it, then evaluate() passes the text, the check-in reading and the
 * mode to BareboatDetailsRules::meterState and turns the answer into message, colours and m_error.
 * Nothing here stops bad input: the owner learns of each change through edited() and can ask
 * showsError().
 */
#include "app/charters/bareboat_meter_field.h"

#include "app/charters/bareboat_details_rules.h"
#include "app/charters/bareboat_field_column.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pelorin {

BareboatMeterField::BareboatMeterField(const QString& key, const QString& label, const QString& text,
                                       std::optional<double> checkin, bool checkout, const QString& language,
                                       QWidget* parent)
    : QWidget(parent), m_key(key), m_checkin(checkin), m_checkout(checkout), m_language(language)
{
    setObjectName(QStringLiteral("bareboatMeter_") + key);
    const AppTheme theme = AppTheme::current();
    const auto [column, caption] = bareboatFieldColumn(this, label);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(QStringLiteral("bareboatMeterEdit_") + key);
    m_edit->setAccessibleName(label);
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    caption->setBuddy(m_edit);
    row->addWidget(m_edit, 1);
    row->addWidget(plainLabel(pickText(language, "ώρες", "h"), 14, 400, theme.scheme.onSurfaceVariant, this));
    column->addLayout(row);
    m_supporting = plainLabel(QString(), 12, 400, theme.scheme.onSurfaceVariant, this);
    m_supporting->setObjectName(QStringLiteral("bareboatMeterSupport_") + key);
    column->addWidget(m_supporting);
    // evaluate() runs before the signal, so a listener that asks showsError() or supportingText()
    // gets the answer for the new text.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& typed) {
        evaluate();
        emit edited(m_key, typed);
    });
    // The initial text was set before the connection, so it is judged here and emits no edited().
    evaluate();
}

QString BareboatMeterField::supportingText() const
{
    // isHidden() tells whether the line itself was hidden; isVisible() would also be false while
    // the window is not yet shown.
    return m_supporting->isHidden() ? QString() : m_supporting->text();
}

bool BareboatMeterField::showsError() const
{
    return m_error;
}

void BareboatMeterField::evaluate()
{
    const AppTheme theme = AppTheme::current();
    const BareboatMeterState state = BareboatDetailsRules::meterState(m_edit->text(), m_checkin, m_checkout);
    m_error = state.invalid;
    QString text;
    // An invalid reading takes precedence over the hours. The hours keep one decimal: 12 reads
    // "12.0".
    if (state.invalid)
        text = pickText(m_language, "Μη έγκυρη ένδειξη", "Invalid reading");
    else if (state.operatingHours)
        text = pickText(m_language, "Ώρες λειτουργίας", "Operating hours") + QStringLiteral(": ")
            + QString::number(*state.operatingHours, 'f', 1);
    m_supporting->setText(text);
    m_supporting->setVisible(!text.isEmpty());
    styleLabel(m_supporting, 12, state.invalid ? 600 : 400,
               state.invalid ? theme.scheme.error : theme.scheme.onSurfaceVariant);
    // An empty style sheet takes the error border off again once the reading is valid.
    m_edit->setStyleSheet(state.invalid
                              ? QStringLiteral("QLineEdit { border: 2px solid %1; }").arg(theme.scheme.error.name())
                              : QString());
}

} // namespace pelorin
