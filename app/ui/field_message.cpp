#include "app/ui/field_message.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace pelorin {

namespace {

// Places `label` right under `field` in the column or form layout that holds the field,
// searched through nested layouts; false when no such layout holds it.
bool fieldMessagePlace(QLayout* layout, QWidget* field, QLabel* label)
{
    if (!layout)
        return false;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->direction() == QBoxLayout::TopToBottom) {
        if (const int index = box->indexOf(field); index >= 0) {
            box->insertWidget(index + 1, label);
            return true;
        }
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(field, &row, &role);
        if (row >= 0) {
            form->insertRow(row + 1, QString(), label);
            return true;
        }
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (fieldMessagePlace(layout->itemAt(i)->layout(), field, label))
            return true;
    }
    return false;
}

QString fieldMessageName(const QWidget* field)
{
    return field->objectName() + QStringLiteral("Message");
}

// Hides its line at the next edit of the control it follows; going with the line, or being
// replaced by a follower of another control, drops the connections.
class FieldLineFollower : public QObject {
public:
    FieldLineFollower(QLabel* line, QWidget* control) : QObject(line), m_line(line), m_control(control)
    {
        setObjectName(QStringLiteral("fieldLineFollower"));
        const auto goes = [this] {
            if (m_control && m_control->toolTip() == m_line->text())
                m_control->setToolTip(QString());
            m_line->hide();
        };
        // A control that is a box of controls follows the edits of each.
        QList<QWidget*> editors{control};
        if (!fieldLineEditable(control))
            editors = control->findChildren<QWidget*>();
        for (QWidget* editor : editors) {
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                connect(line, &QLineEdit::textChanged, this, goes);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
                connect(text, &QPlainTextEdit::textChanged, this, goes);
            else if (auto* rich = qobject_cast<QTextEdit*>(editor))
                connect(rich, &QTextEdit::textChanged, this, goes);
            else if (auto* choice = qobject_cast<QComboBox*>(editor))
                connect(choice, &QComboBox::currentIndexChanged, this, goes);
            else if (auto* button = qobject_cast<QAbstractButton*>(editor))
                connect(button, &QAbstractButton::clicked, this, goes);
        }
    }

    const QWidget* control() const { return m_control; }

    static bool fieldLineEditable(const QWidget* widget)
    {
        return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
            || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
            || qobject_cast<const QAbstractButton*>(widget);
    }

private:
    QLabel* m_line;
    QPointer<QWidget> m_control;
};

void fieldLineFollow(QLabel* line, QWidget* control)
{
    auto* follower = dynamic_cast<FieldLineFollower*>(
        line->findChild<QObject*>(QStringLiteral("fieldLineFollower"), Qt::FindDirectChildrenOnly));
    if (follower && follower->control() == control)
        return;
    delete follower;
    new FieldLineFollower(line, control);
}

} // namespace

void showFieldLine(QLabel* line, const QString& text, QWidget* control)
{
    line->setText(text);
    if (text.isEmpty()) {
        line->hide();
        return;
    }
    // The room stays once the line has been shown: a line that goes while the user types
    // would pull the fields below it away from under the pointer.
    QSizePolicy policy = line->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    line->setSizePolicy(policy);
    line->show();
    if (control)
        fieldLineFollow(line, control);
}

QLabel* fieldMessageLabel(const QWidget* field)
{
    QWidget* parent = field->parentWidget();
    return parent ? parent->findChild<QLabel*>(fieldMessageName(field), Qt::FindDirectChildrenOnly) : nullptr;
}

void setFieldMessage(QWidget* field, const QString& text)
{
    QLabel* label = fieldMessageLabel(field);
    if (!label) {
        if (text.isEmpty())
            return;
        label = plainLabel(QString(), 12, 600, AppTheme::current().scheme.error, field->parentWidget());
        label->setObjectName(fieldMessageName(field));
        label->setWordWrap(true);
        label->hide();
        QWidget* parent = field->parentWidget();
        // A field outside a column keeps the message as its tooltip only, never a stray label.
        if (!parent || !fieldMessagePlace(parent->layout(), field, label))
            label->setProperty("unplaced", true);
    }
    field->setToolTip(text);
    if (label->property("unplaced").toBool())
        label->setText(text);
    else
        showFieldLine(label, text, field);
}

void bringFieldIntoView(QWidget* field)
{
    field->setFocus();
    // Focus alone does not scroll: a field outside the visible part of a scrolled form would
    // leave the user with a message and no field in sight.
    for (QWidget* parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            // The messages just placed move the fields below them; settle the layouts first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The field first, with the room above it for its name; then the message under it,
            // which only moves the form on when it lies below the visible part.
            area->ensureWidgetVisible(field);
            if (QLabel* message = fieldMessageLabel(field); message && message->isVisible())
                area->ensureWidgetVisible(message);
            return;
        }
    }
}

bool showFieldProblems(const FieldProblems& problems, const std::vector<std::pair<QString, QWidget*>>& fields)
{
    for (const auto& [key, field] : fields)
        setFieldMessage(field, QString());
    QWidget* first = nullptr;
    for (const FieldProblem& problem : problems) {
        QWidget* field = nullptr;
        for (const auto& [key, control] : fields)
            if (key == problem.field)
                field = control;
        if (!field)
            continue;
        setFieldMessage(field, problem.message);
        if (!first)
            first = field;
    }
    if (first)
        bringFieldIntoView(first);
    return problems.empty();
}

} // namespace pelorin
