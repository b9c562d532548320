#include "app/ui/field_message.h"

#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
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

// Focus alone does not scroll: a first problem outside the visible part of a scrolled form would
// leave the user with a message and no field in sight.
void fieldMessageBringIntoView(QWidget* field)
{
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

} // namespace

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
        QWidget* parent = field->parentWidget();
        // A field outside a column keeps the message as its tooltip only, never a stray label.
        if (!parent || !fieldMessagePlace(parent->layout(), field, label))
            label->setProperty("unplaced", true);
    }
    label->setText(text);
    label->setVisible(!text.isEmpty() && !label->property("unplaced").toBool());
    field->setToolTip(text);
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
    if (first) {
        first->setFocus();
        fieldMessageBringIntoView(first);
    }
    return problems.empty();
}

} // namespace pelorin
