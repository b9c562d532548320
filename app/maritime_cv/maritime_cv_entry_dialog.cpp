/*
 * Asks for the name of an entry in a modal overlay, either blank or filled with the name being
 * edited. ask() shows the dialog and suspends until it closes; Save closes it with the trimmed
 * text and Cancel without a result, and the coroutine turns that into its optional.
 */
#include "app/maritime_cv/maritime_cv_entry_dialog.h"

#include "app/core/texts.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

// language and editing are taken by value because a coroutine keeps running after the caller's
// full expression may have ended, when references to temporaries would dangle.
QCoro::Task<std::optional<QString>> MaritimeCvEntryDialog::ask(QWidget* over, QString language,
                                                               std::optional<QString> editing)
{
    ModalOptions options;
    options.maxWidth = 480;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new MaritimeCvEntryDialog(language, editing), options);
    const QVariant result = co_await std::move(shown);
    // No result means the dialog was dismissed. A name saved blank is still a valid QVariant, so
    // the caller receives an empty string and has to tell it apart from nullopt.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

MaritimeCvEntryDialog::MaritimeCvEntryDialog(const QString& language, const std::optional<QString>& editing)
{
    setObjectName(QStringLiteral("cvEntryDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(editing ? pickText(language, "Επεξεργασία καταχώρισης", "Edit entry")
                                       : pickText(language, "Προσθήκη νέας καταχώρισης", "Add new entry"),
                               20, 600, &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("cvEntryTitle"));
    layout->addWidget(title);
    const QString label = pickText(language, "Ονομασία", "Name");
    QLabel* caption = plainLabel(label, 13, 500, &ColorScheme::onSurfaceVariant, this);
    layout->addWidget(caption);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("cvEntryName"));
    m_name->setAccessibleName(label);
    // Set before the text, so a longer name passed in for editing is cut to the limit as it is
    // filled in.
    m_name->setMaxLength(kMaritimeCvCustomEntryLength);
    m_name->setMinimumHeight(40);
    m_name->setText(editing.value_or(QString()));
    caption->setBuddy(m_name);
    layout->addWidget(m_name);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("cvEntryCancel"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    save->setObjectName(QStringLiteral("cvEntrySave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { ModalOverlay::close(this, m_name->text().trimmed()); });
    // Enter goes through the button's click, so both ways of saving share one handler.
    connect(m_name, &QLineEdit::returnPressed, save, &QPushButton::click);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    // The overlay focuses the content's focus widget, so typing goes to the name at once.
    m_name->setFocus();
}

// Prefers a width of 440, within the 480 that ask() allows, and leaves the height to the layout.
QSize MaritimeCvEntryDialog::sizeHint() const
{
    return QSize(440, QWidget::sizeHint().height());
}

} // namespace pelorin
