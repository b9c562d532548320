/*
 * Shows a one-field name editor in an overlay and gives the accepted name back to the awaiting
 * caller. Length is limited in two places: the starting text is cut before it enters the field,
 * and a validator then refuses edits that would exceed the limit. The remaining name rules are
 * checked only in save(), which closes the overlay with the name; closing without a value means no
 * answer.
 */
#include "app/account/crew_name_dialog.h"

#include "app/account/account_profile_rules.h"
#include "app/core/person_name.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace pelorin {

namespace {

// Holds the field to 60 characters as the server counts them: an emoji takes one place, not two.
class CrewNameLengthValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit reject the change. Short and even empty texts are
        // Acceptable, so the user can clear the field and start over; save() checks them later.
        return nameLength(input) <= kDisplayNameMaxLength ? Acceptable : Invalid;
    }
};

// A longer name would leave a field that refuses every edit, even a deletion.
QString crewNameFieldStart(const QString& name)
{
    // The position counts UTF-16 units while the loop counts characters. With 59 letters and two
    // emoji (63 units), the 60th step moves the end from 59 to 61, so the first emoji stays whole
    // and the second is dropped.
    qsizetype end = 0;
    for (qsizetype count = 0; end < name.size() && count < kDisplayNameMaxLength; ++count) {
        // The bounds test comes before the look at the next unit. A high surrogate without its
        // partner counts as one character.
        const bool pair = name.at(end).isHighSurrogate() && end + 1 < name.size() && name.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return name.left(end);
}

} // namespace

CrewNameDialog::CrewNameDialog(const QString& initialName, const QString& language)
{
    setObjectName(QStringLiteral("crewNameDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(
        plainLabel(pickText(language, "Εμφανιζόμενο όνομα", "Display name"), 20, 700, &ColorScheme::onSurface, this));
    layout->addWidget(
        plainLabel(pickText(language, "Όνομα πληρώματος", "Crew name"), 13, 500, &ColorScheme::onSurfaceVariant, this));
    m_field = new QLineEdit(crewNameFieldStart(initialName), this);
    m_field->setObjectName(QStringLiteral("crewNameField"));
    // setValidator() does not take ownership, so the field is also made the parent and deletes the
    // validator with itself.
    m_field->setValidator(new CrewNameLengthValidator(m_field));
    layout->addWidget(m_field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("crewNameCancelButton"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    save->setObjectName(QStringLiteral("crewNameSaveButton"));
    save->setAutoDefault(true);
    connect(save, &QPushButton::clicked, this, &CrewNameDialog::save);
    // The line edit emits this only while its validator says Acceptable, so Enter on a short name
    // still reaches save() and is turned down there.
    connect(m_field, &QLineEdit::returnPressed, this, &CrewNameDialog::save);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    m_field->setFocus();
}

void CrewNameDialog::save()
{
    // Trimming comes before the check, so surrounding spaces do not help a short name pass: " A "
    // is judged as "A".
    const QString name = m_field->text().trimmed();
    if (isValidDisplayName(name))
        ModalOverlay::close(this, name);
}

QCoro::Task<std::optional<QString>> CrewNameDialog::ask(QWidget* parent, QString initialName, QString language)
{
    auto* dialog = new CrewNameDialog(initialName, language);
    const QVariant answer = co_await ModalOverlay::present(parent, dialog);
    // A close without a value gives an invalid variant, which is told apart from a string and
    // becomes no answer.
    co_return answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt;
}

} // namespace pelorin
