/*
 * Builds the form for a new or existing company and returns its trimmed texts once they pass the
 * checks. The constructor makes a label, an editor and an error line for each column definition
 * and keeps them in m_fields, which texts and showMissing then walk. save runs the required-field
 * check first, then the optional tax ID check, which may suspend, and closes the overlay with the
 * result only if both pass. After the first attempt to save, each edit repeats the required-field
 * check.
 */
#include "app/companies/company_dialog.h"

#include "app/companies/company_rules.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kCompanyDialogWidth = 520;

QLabel* companyDialogLabel(const QString& text, int pixelSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

// The start texts only fill the editors, whereas the tax ID check is moved into the dialog and
// called on saving. An empty check means that save skips that step.
QCoro::Task<std::optional<CompanyTexts>> CompanyDialog::ask(QWidget* over, bool isNew, CompanyTexts start,
                                                            QString language, TaxIdCheck taxIdTaken)
{
    auto* dialog = new CompanyDialog(isNew, start, language, std::move(taxIdTaken));
    QCoro::Task<std::optional<CompanyTexts>> shown = presentForm<CompanyTexts>(over, dialog);
    co_return co_await std::move(shown);
}

CompanyDialog::CompanyDialog(bool isNew, const CompanyTexts& start, const QString& language, TaxIdCheck taxIdTaken)
    : m_language(language), m_taxIdTaken(std::move(taxIdTaken))
{
    setObjectName(QStringLiteral("companyDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    QLabel* title = companyDialogLabel(isNew ? pickText(language, "Νέα εταιρεία", "New company")
                                             : pickText(language, "Επεξεργασία εταιρείας", "Edit company"),
                                       20, true, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(title);

    m_scroll = new ScrollColumn(QStringLiteral("companyFields"), 4, this);
    QWidget* form = m_scroll->canvas();
    QVBoxLayout* column = m_scroll->column();
    QLabel* intro = companyDialogLabel(
        pickText(language,
                 "Έλεγξε τα στοιχεία από το VIES και συμπλήρωσε τα υπόλοιπα. Τα πεδία με * είναι υποχρεωτικά.",
                 "Review VIES details and complete the remaining fields. Fields marked * are required."),
        13, false, form);
    intro->setObjectName(QStringLiteral("companyDialogIntro"));
    column->addWidget(intro);
    m_message = companyDialogLabel(QString(), 13, true, form);
    m_message->setObjectName(QStringLiteral("companyMissingMessage"));
    QPalette errorPalette = m_message->palette();
    errorPalette.setColor(QPalette::WindowText, theme.scheme.error);
    m_message->setPalette(errorPalette);
    m_message->hide();
    column->addWidget(m_message);
    column->addSpacing(6);

    // The column definitions decide the order of the fields, their labels and which are required;
    // only legal_form gets a combo box instead of a line edit.
    for (const CompanyColumn& definition : companyColumns()) {
        Field field;
        field.column = QLatin1String(definition.column);
        field.required = definition.required;
        QString labelText = pickText(language, definition.greek, definition.english);
        if (definition.required)
            labelText += QStringLiteral(" *");
        QLabel* label = companyDialogLabel(labelText, 12, false, form);
        column->addWidget(label);
        const QString value = start.value(field.column);
        QWidget* editor = nullptr;
        if (field.column == QLatin1String("legal_form")) {
            m_legalForm = new QComboBox(form);
            m_legalForm->setObjectName(QStringLiteral("companyField_legal_form"));
            const QString current = value.trimmed();
            bool known = false;
            // The stored value is compared with the Greek keys, whatever language the list is
            // shown in.
            for (const CompanyLegalForm& legalForm : companyLegalForms())
                known = known || current == QString::fromUtf8(legalForm.key);
            // A stored legal form that is not in the list becomes an extra first item, with the
            // text as its own key. Without it findData would give -1, and saving would replace the
            // stored value with an empty one.
            if (!current.isEmpty() && !known)
                m_legalForm->addItem(current, current);
            for (const CompanyLegalForm& legalForm : companyLegalForms())
                m_legalForm->addItem(pickText(language, legalForm.key, legalForm.english),
                                     QString::fromUtf8(legalForm.key));
            m_legalForm->setPlaceholderText(pickText(language, "Επίλεξε", "Choose"));
            // Adding items to an empty combo box selects the first one, so an empty value needs an
            // explicit -1; otherwise a form the user never chose would be saved.
            m_legalForm->setCurrentIndex(current.isEmpty() ? -1 : m_legalForm->findData(current));
            // Nothing is checked before the first attempt to save, so a fresh form does not open
            // full of errors. The line edits follow the same rule.
            connect(m_legalForm, &QComboBox::currentIndexChanged, this, [this] {
                if (m_submitted)
                    showMissing();
            });
            editor = m_legalForm;
        } else {
            // Only line edits are stored in field.edit; texts() takes a null there to mean the
            // legal form box.
            field.edit = new QLineEdit(value, form);
            field.edit->setObjectName(QStringLiteral("companyField_") + field.column);
            connect(field.edit, &QLineEdit::textChanged, this, [this] {
                if (m_submitted)
                    showMissing();
            });
            editor = field.edit;
        }
        editor->setAccessibleName(labelText);
        label->setBuddy(editor);
        column->addWidget(editor);
        field.error = companyDialogLabel(QString(), 12, false, form);
        field.error->setObjectName(QStringLiteral("companyFieldError_") + field.column);
        field.error->setPalette(errorPalette);
        field.error->hide();
        column->addWidget(field.error);
        column->addSpacing(4);
        // The list gets a copy, so the editor and the error line must be set before this point.
        m_fields.push_back(field);
    }
    column->addStretch(1);
    m_scroll->setMinimumHeight(260);
    layout->addWidget(m_scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("companyCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("companySaveButton"));
    saveButton->setAutoDefault(true);
    // The returned task is dropped, but a QCoro task starts at once and runs on without its
    // handle. That is why save has to handle its own exceptions and check that the dialog still
    // exists.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
}

QSize CompanyDialog::sizeHint() const
{
    // As wide as the fields like to be; a narrower window narrows the dialog with them.
    return {kCompanyDialogWidth, QWidget::sizeHint().height()};
}

// Gives the texts as typed, untrimmed. For the legal form it gives the item's key rather than the
// shown text, and an empty string when nothing is chosen.
CompanyTexts CompanyDialog::texts() const
{
    CompanyTexts texts;
    for (const Field& field : m_fields) {
        if (field.edit)
            texts.insert(field.column, field.edit->text());
        else
            texts.insert(field.column,
                         m_legalForm->currentIndex() < 0 ? QString() : m_legalForm->currentData().toString());
    }
    return texts;
}

// Redraws every field's error line and the summary at the top, and returns true when no label is
// missing. A required field holding only blanks is marked as empty. Because the summary is
// rewritten each time, an edit after a refused tax ID also replaces that message.
bool CompanyDialog::showMissing()
{
    const CompanyTexts current = texts();
    const QStringList missing = companyMissingLabels(current, m_language);
    const QString required = pickText(m_language, "Υποχρεωτικό πεδίο", "Required field");
    for (const Field& field : m_fields)
        showFieldLine(field.error,
                      field.required && current.value(field.column).trimmed().isEmpty() ? required : QString());
    showMessage(missing.isEmpty()
                    ? QString()
                    : pickText(m_language, "Λείπουν: ", "Missing: ") + missing.join(QStringLiteral(", ")));
    return missing.isEmpty();
}

void CompanyDialog::showMessage(const QString& text)
{
    showFieldLine(m_message, text);
}

QCoro::Task<> CompanyDialog::save()
{
    // A second click while the tax ID check is pending ends here, so two checks never run side by
    // side.
    if (m_saving)
        co_return;
    // Set before the check so that later edits update the errors, even when this attempt fails.
    m_submitted = true;
    if (!showMissing()) {
        // The summary stands at the top of the scrolled column and may be out of view. With no
        // start value set, the animation runs from the current scroll position, and it deletes
        // itself when it stops.
        auto* scroll = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        scroll->setDuration(250);
        scroll->setEasingCurve(QEasingCurve::OutCubic);
        scroll->setEndValue(0);
        scroll->start(QAbstractAnimation::DeleteWhenStopped);
        co_return;
    }
    // The trimming is done on a copy, so the editors keep what was typed if the save is refused.
    CompanyTexts trimmed;
    const CompanyTexts current = texts();
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        trimmed.insert(it.key(), it.value().trimmed());
    if (m_taxIdTaken) {
        // Typed data stay in the dialog when the tax ID is taken: nothing is lost.
        ScreenGuard guard(this);
        // Set before the await, because other events, including another click, are handled while
        // the coroutine is suspended.
        m_saving = true;
        bool taken = false;
        try {
            QCoro::Task<bool> checking = m_taxIdTaken(trimmed.value(QStringLiteral("tax_id")));
            taken = co_await std::move(checking);
        } catch (const std::exception& error) {
            // The dialog may be gone by the time the check fails, so its members and the error bar
            // are touched only if the guard still holds.
            if (guard.ok()) {
                m_saving = false;
                TransientBar::showError(this, error);
            }
            co_return;
        }
        // The same applies after a normal return: without this test the next line could write to a
        // destroyed dialog.
        if (!guard.ok())
            co_return;
        // Released before the result is examined, so that after a refusal the user can correct the
        // number and save again.
        m_saving = false;
        if (taken) {
            const QString text = pickText(m_language, "Υπάρχει ήδη εταιρεία με αυτό το ΑΦΜ.",
                                          "A company with this tax ID already exists.");
            showMessage(text);
            TransientBar::show(this, text);
            co_return;
        }
    }
    // The variant must hold a CompanyTexts, the type that ask requests from presentForm.
    ModalOverlay::close(this, QVariant::fromValue(trimmed));
}

} // namespace pelorin
