/*
 * Stacks a caption, a control, a help line and an error line into one form field, and makes the
 * multi-line box for notes. Both lines are created hidden and are filled later through
 * showFieldLine.
 */
#include "app/companies/company_form_field.h"

#include "app/ui/app_theme.h"
#include "app/ui/field_message.h"
#include "app/ui/plain_label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pelorin {

CompanyFormField::CompanyFormField(const QString& name, const QString& caption, QWidget* control, QWidget* parent)
    : QWidget(parent), m_control(control)
{
    setObjectName(name);
    const AppTheme theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!caption.isEmpty()) {
        QLabel* label = plainLabel(caption, 12, 500, theme.scheme.onSurfaceVariant, this);
        // The caption also names the control for screen readers; without a caption the caller has
        // to set an accessible name itself.
        label->setBuddy(control);
        control->setAccessibleName(caption);
        column->addWidget(label);
    }
    column->addWidget(control);
    m_help = plainLabel(QString(), 12, 400, theme.scheme.onSurfaceVariant, this);
    // The object names derive from the field's name: "amount" would give "amountHelp" and
    // "amountError".
    m_help->setObjectName(name + QStringLiteral("Help"));
    m_help->setWordWrap(true);
    m_help->hide();
    column->addWidget(m_help);
    m_error = plainLabel(QString(), 12, 500, theme.scheme.error, this);
    m_error->setObjectName(name + QStringLiteral("Error"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
}

void CompanyFormField::setHelp(const QString& text)
{
    showFieldLine(m_help, text);
}

void CompanyFormField::setError(const QString& text)
{
    // Unlike the help line, the message is tied to the control, whose next edit removes it.
    showFieldLine(m_error, text, m_control);
}

QPlainTextEdit* companyNotesEdit(const char* name, const QString& text, int lines, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setTabChangesFocus(true);
    const QFontMetrics metrics(edit->font());
    // With a line spacing of 16, three lines give 16 * 3 + 18 = 66 pixels.
    edit->setFixedHeight(metrics.lineSpacing() * lines + 18);
    return edit;
}

} // namespace pelorin
