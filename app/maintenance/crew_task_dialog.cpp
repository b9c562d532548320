/*
 * Builds the form for a new or an edited task and gives back what was typed and chosen. ask()
 * creates the dialog, presents it over a widget and waits; the confirm button closes it with a
 * CrewTaskForm as the result, the cancel button closes it without one. Kind selects the wording,
 * the height of the description and whether a blank name may be confirmed. The lists show
 * translated labels but carry the stored values, and only those are returned.
 */
#include "app/maintenance/crew_task_dialog.h"

#include "app/core/texts.h"
#include "app/maintenance/crew_task_actions.h"
#include "app/maintenance/crew_task_checklist.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/app_theme.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

namespace {

QString crewTaskFrequencyLabel(const QString& frequency, CrewTaskDialog::Kind kind, const QString& language)
{
    // The edit dialog uses the same wording as the checklist's group headings, while the add
    // dialog has its own plainer one below.
    if (kind == CrewTaskDialog::Kind::Edit)
        return CrewTaskChecklist::categoryLabel(frequency, language);
    if (frequency == QLatin1String("daily"))
        return pickText(language, "Καθημερινά", "Daily");
    if (frequency == QLatin1String("weekly"))
        return pickText(language, "Εβδομαδιαία", "Weekly");
    if (frequency == QLatin1String("monthly"))
        return pickText(language, "Μηνιαία", "Monthly");
    // Yearly is also the answer for any value not tested above, so a new entry in
    // CrewTaskActions::frequencies() needs a branch here.
    return pickText(language, "Ετήσια", "Yearly");
}

QLabel* crewTaskFieldLabel(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, 600, &ColorScheme::onSurfaceVariant, parent);
}

} // namespace

// The arguments are taken by value, so they live in the coroutine's frame for as long as the
// dialog is open.
QCoro::Task<std::optional<CrewTaskForm>> CrewTaskDialog::ask(QWidget* over, Kind kind, CrewTaskForm start,
                                                             QStringList roleChoices, QString language)
{
    auto* dialog = new CrewTaskDialog(kind, start, roleChoices, language);
    // The type named here must be the one confirm() puts into its QVariant, or the form could not
    // be read back.
    QCoro::Task<std::optional<CrewTaskForm>> shown = presentForm<CrewTaskForm>(over, dialog, ModalOptions{});
    co_return co_await std::move(shown);
}

CrewTaskDialog::CrewTaskDialog(Kind kind, const CrewTaskForm& start, const QStringList& roleChoices,
                               const QString& language)
    : m_kind(kind)
{
    const bool adding = kind == Kind::Add;
    setObjectName(QStringLiteral("crewTaskDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addWidget(plainLabel(adding ? pickText(language, "ΝΕΑ ΕΡΓΑΣΙΑ", "NEW TASK")
                                        : pickText(language, "Επεξεργασία εργασίας", "Edit task"),
                                 20, 700, &ColorScheme::onSurface, this));

    column->addWidget(crewTaskFieldLabel(adding ? pickText(language, "Όνομα εργασίας *", "Task name *")
                                                : pickText(language, "Όνομα εργασίας", "Task name"),
                                         this));
    m_name = new QLineEdit(start.name, this);
    m_name->setObjectName(QStringLiteral("taskNameField"));
    column->addWidget(m_name);

    column->addWidget(crewTaskFieldLabel(
        adding ? pickText(language, "Ρόλος", "Role") : pickText(language, "Ειδικότητα", "Crew specialty"), this));
    m_role = new QComboBox(this);
    m_role->setObjectName(QStringLiteral("taskRoleChoice"));
    // The Greek role goes along as item data, so what is saved does not depend on the language of
    // the label.
    for (const QString& role : roleChoices)
        m_role->addItem(CrewTaskChecklist::roleLabel(role, language), role);
    // indexOf() gives -1 for a role that is not offered; max(0, -1) then selects the first entry
    // instead of leaving the box blank.
    m_role->setCurrentIndex(std::max(0, int(roleChoices.indexOf(start.role))));
    column->addWidget(m_role);

    column->addWidget(crewTaskFieldLabel(pickText(language, "Συχνότητα", "Frequency"), this));
    m_frequency = new QComboBox(this);
    m_frequency->setObjectName(QStringLiteral("taskFrequencyChoice"));
    for (const QString& frequency : CrewTaskActions::frequencies())
        m_frequency->addItem(crewTaskFrequencyLabel(frequency, kind, language), frequency);
    // Relies on the box having been filled in the order of frequencies(). An unknown frequency
    // again selects the first.
    m_frequency->setCurrentIndex(std::max(0, int(CrewTaskActions::frequencies().indexOf(start.frequency))));
    column->addWidget(m_frequency);

    column->addWidget(crewTaskFieldLabel(adding
                                             ? pickText(language, "Περιγραφή (προαιρετικό)", "Description (optional)")
                                             : pickText(language, "Περιγραφή", "Description"),
                                         this));
    m_description = new QPlainTextEdit(start.description, this);
    m_description->setObjectName(QStringLiteral("taskDescriptionField"));
    // Tab moves on to the next field instead of putting a tab character into the description.
    m_description->setTabChangesFocus(true);
    const int lines = adding ? 2 : 3;
    // The 16 pixels are added to the height of the text lines. With a line spacing of 18 the box
    // is 18 * 2 + 16 = 52 high when adding and 18 * 3 + 16 = 70 when editing.
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * lines + 16);
    column->addWidget(m_description);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(
        buttonText(adding ? pickText(language, "ΑΚΥΡΟ", "CANCEL") : pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("taskDialogCancel"));
    cancel->setFlat(true);
    // Closes without a value, which is how ask() comes to return nothing.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* confirmButton = new QPushButton(
        buttonText(adding ? pickText(language, "ΠΡΟΣΘΗΚΗ", "ADD") : pickText(language, "Αποθήκευση", "Save")), this);
    confirmButton->setObjectName(QStringLiteral("taskDialogConfirm"));
    confirmButton->setDefault(true);
    // Goes through confirm() rather than closing directly, so that an edit with a blank name can
    // be held back.
    connect(confirmButton, &QPushButton::clicked, this, &CrewTaskDialog::confirm);
    buttons->addWidget(confirmButton);
    column->addLayout(buttons);
}

// The order must follow the fields of CrewTaskForm: all four are QString, so a swapped pair would
// still compile.
CrewTaskForm CrewTaskDialog::values() const
{
    return {m_name->text(), m_role->currentData().toString(), m_frequency->currentData().toString(),
            m_description->toPlainText()};
}

void CrewTaskDialog::confirm()
{
    // Editing keeps the dialog open until the task has a name; adding reports it afterwards.
    if (m_kind == Kind::Edit && m_name->text().trimmed().isEmpty())
        return;
    // The values are read while the fields still exist and travel as a copy inside the QVariant.
    ModalOverlay::close(this, QVariant::fromValue(values()));
}

} // namespace pelorin
