/*
 * Shows the form for a new service and hands the typed texts and the chosen destination back to
 * the waiting coroutine. ask builds the dialog and awaits it through presentForm, while the
 * constructor lays out the fields and fills the combo box from the destinations. ADD closes the
 * overlay with an answer once the intervals pass the check, and CANCEL closes it without one. A
 * position in the combo box is also the index into m_destinations, so the two must stay in step.
 */
#include "app/equipment_services/custom_service_dialog.h"

#include "app/ui/field_message.h"

#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

// Adds a label with a line edit below it. The parent owns the field; the returned pointer is for
// later access only.
QLineEdit* customServiceField(QVBoxLayout* column, const QString& label, const QString& name, QWidget* parent)
{
    column->addWidget(plainLabel(label, 13, 600, &ColorScheme::onSurfaceVariant, parent));
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    column->addWidget(field);
    return field;
}

} // namespace

QCoro::Task<std::optional<CustomServiceAnswer>>
CustomServiceDialog::ask(QWidget* over, std::vector<CustomServiceDestination> destinations, QString language)
{
    // Checked before the dialog is built, because add picks from the list and needs at least one
    // entry. As this is a coroutine, the exception reaches the caller when it awaits the task.
    if (destinations.empty())
        throw ArgumentError(QStringLiteral("No destinations for a new service"));
    QCoro::Task<std::optional<CustomServiceAnswer>> shown = presentForm<CustomServiceAnswer>(
        over, new CustomServiceDialog(std::move(destinations), language), 480);
    co_return co_await std::move(shown);
}

CustomServiceDialog::CustomServiceDialog(std::vector<CustomServiceDestination> destinations, const QString& language)
    : m_destinations(std::move(destinations)), m_language(language)
{
    setObjectName(QStringLiteral("customServiceDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    QLabel* title = plainLabel(pickText(language, "ΝΕΟ SERVICE", "NEW SERVICE"), 20, 700, &ColorScheme::onSurface,
                               this);
    title->setObjectName(QStringLiteral("customServiceTitle"));
    outer->addWidget(title);

    // Only the fields sit on the scrolling canvas. The title and the buttons belong to the outer
    // layout and stay in view when the window is low.
    auto* scroll = new ScrollColumn(QStringLiteral("customServiceFields"), 6, this);
    QWidget* canvas = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    m_name = customServiceField(column, pickText(language, "Όνομα service *", "Service name *"),
                                QStringLiteral("customServiceName"), canvas);
    m_name->setPlaceholderText(pickText(language, "π.χ. Αλλαγή τσιμούχας", "e.g. Change seal"));
    column->addWidget(plainLabel(pickText(language, "Πού θα εμφανίζεται *", "Service destination *"), 13, 600,
                                 &ColorScheme::onSurfaceVariant, canvas));
    m_destination = new QComboBox(canvas);
    m_destination->setObjectName(QStringLiteral("customServiceDestination"));
    // Long labels end in "…" instead of widening the dialog.
    m_destination->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_destination->setMinimumContentsLength(12);
    // Reads the member, since the parameter was moved from in the initialiser list. Sorting or
    // filtering the items here would make add return the wrong destination.
    for (const CustomServiceDestination& destination : m_destinations)
        m_destination->addItem(destination.label);
    m_destination->setCurrentIndex(0);
    column->addWidget(m_destination);
    m_hours = customServiceField(column, pickText(language, "Κάθε X ώρες", "Every X hours"),
                                 QStringLiteral("customServiceHours"), canvas);
    // Only a hint for on-screen keyboards: typing or pasting can still bring in other characters,
    // so add has to check the text.
    m_hours->setInputMethodHints(Qt::ImhDigitsOnly);
    m_months = customServiceField(column, pickText(language, "Ή κάθε X μήνες", "Or every X months"),
                                  QStringLiteral("customServiceMonths"), canvas);
    m_months->setInputMethodHints(Qt::ImhDigitsOnly);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "ΑΚΥΡΟ", "CANCEL")), this);
    cancel->setObjectName(QStringLiteral("customServiceCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* addButton = new QPushButton(buttonText(pickText(language, "ΠΡΟΣΘΗΚΗ", "ADD")), this);
    addButton->setObjectName(QStringLiteral("customServiceAdd"));
    addButton->setDefault(true);
    connect(addButton, &QPushButton::clicked, this, &CustomServiceDialog::add);
    buttons->addWidget(addButton);
    outer->addLayout(buttons);
    setMinimumWidth(360);
    m_name->setFocus();
}

void CustomServiceDialog::add()
{
    // The keys here must match those that CustomServiceDraft::problems gives, as they link each
    // message to its field. With a problem found the dialog stays open and keeps what was typed.
    if (!showFieldProblems(CustomServiceDraft::problems(m_hours->text(), m_months->text(), m_language),
                           {{QStringLiteral("hours"), m_hours}, {QStringLiteral("months"), m_months}}))
        return;
    // The index is -1 when nothing is selected; it then becomes 0, the preselected first
    // destination.
    const int chosen = std::max(0, m_destination->currentIndex());
    // The texts go back as typed, neither trimmed nor parsed. The answer travels in a QVariant,
    // which needs the metatype declared in the header.
    ModalOverlay::close(this,
                        QVariant::fromValue(CustomServiceAnswer{m_name->text(), m_hours->text(), m_months->text(),
                                                                m_destinations[size_t(chosen)]}));
}

} // namespace pelorin
