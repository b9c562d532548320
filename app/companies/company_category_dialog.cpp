/*
 * Builds a small form for one category name and hands the result back through the modal overlay.
 * The static ask presents the dialog and suspends until it closes; save closes it with the trimmed
 * name, while Cancel closes it without a value. The Save button and the Enter key both lead to
 * save.
 */
#include "app/companies/company_category_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<QString>> CompanyCategoryDialog::ask(QWidget* over, QString language)
{
    auto* dialog = new CompanyCategoryDialog(language);
    ModalOptions options;
    options.maxWidth = 460;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    const QVariant result = co_await std::move(shown);
    // An invalid variant means no name was given. A valid one comes from save, which passes on
    // only a trimmed, non-empty name.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

CompanyCategoryDialog::CompanyCategoryDialog(const QString& language)
{
    setObjectName(QStringLiteral("companyCategoryDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(
        plainLabel(pickText(language, "Νέα κατηγορία", "New Category"), 20, 600, &ColorScheme::onSurface, this));
    QLabel* label = plainLabel(pickText(language, "Όνομα κατηγορίας", "Category name"), 12, 400,
                               &ColorScheme::onSurfaceVariant, this);
    layout->addWidget(label);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("categoryNameField"));
    // The limit counts the characters as typed, so blanks around the name use it up before save
    // trims them.
    m_name->setMaxLength(80);
    m_name->setAccessibleName(label->text());
    label->setBuddy(m_name);
    layout->addWidget(m_name);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("categoryCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    m_save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    m_save->setObjectName(QStringLiteral("categorySaveButton"));
    // The field starts empty and textChanged fires only on a change, so the button must be
    // disabled here.
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &CompanyCategoryDialog::save);
    buttons->addWidget(m_save);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_save->setEnabled(!text.trimmed().isEmpty()); });
    // Enter reaches save even while the button is disabled, which is why save tests for an empty
    // name itself.
    connect(m_name, &QLineEdit::returnPressed, this, &CompanyCategoryDialog::save);
    // The zero timer delays the focus until control is back in the event loop. With the field as
    // context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_name, [field = m_name] { field->setFocus(); });
}

QSize CompanyCategoryDialog::sizeHint() const
{
    // Asks for at least 400 pixels of width and leaves the height to the layout.
    return QWidget::sizeHint().expandedTo(QSize(400, 0));
}

void CompanyCategoryDialog::save()
{
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty())
        ModalOverlay::close(this, name);
}

} // namespace pelorin
