/*
 * Shows a modal form for one new VHF channel and hands back the typed text. ask() builds the
 * dialog and waits on presentForm; Save runs check(), and only a form without errors travels back
 * as a QVariant through ModalOverlay::close. Cancel closes without a value, which ask() gives its
 * caller as nothing. The dialog stores no channel itself.
 */
#include "app/nautical_reference/vhf_channel_dialog.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A field under its label, in a layout of its own so that its message sits right under it.
template <typename Field>
Field* vhfDialogField(QVBoxLayout* layout, Field* field, const QString& objectName, const QString& label)
{
    // The caption takes the field's parent, so the field must already have one when it is passed
    // in. Returning the same Field type lets the constructor store a QLineEdit or a QPlainTextEdit
    // without a cast.
    auto* group = new QVBoxLayout;
    group->setSpacing(4);
    QLabel* caption = plainLabel(label, 12, 500, AppTheme::current().scheme.onSurfaceVariant, field->parentWidget());
    group->addWidget(caption);
    field->setObjectName(objectName);
    field->setAccessibleName(label);
    group->addWidget(field);
    layout->addLayout(group);
    return field;
}

} // namespace

QCoro::Task<std::optional<VhfChannelForm>> VhfChannelDialog::ask(QWidget* over, QString language)
{
    auto* dialog = new VhfChannelDialog(language);
    ModalOptions options;
    options.maxWidth = 520;
    QCoro::Task<std::optional<VhfChannelForm>> shown = presentForm<VhfChannelForm>(over, dialog, options);
    co_return co_await std::move(shown);
}

VhfChannelDialog::VhfChannelDialog(const QString& language) : m_language(language)
{
    setObjectName(QStringLiteral("vhfChannelDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = plainLabel(pickText(language, "Προσθήκη καναλιού", "Add VHF channel"), 20, 600,
                                 theme.scheme.onSurface, this);
    heading->setObjectName(QStringLiteral("vhfDialogTitle"));
    layout->addWidget(heading);
    m_name = vhfDialogField(layout, new QLineEdit(this), QStringLiteral("vhfName"),
                            pickText(language, "Σταθμός / Υπηρεσία", "Station / Service"));
    m_area = vhfDialogField(layout, new QLineEdit(this), QStringLiteral("vhfArea"),
                            pickText(language, "Περιοχή", "Area"));
    m_channel = vhfDialogField(layout, new QLineEdit(this), QStringLiteral("vhfChannel"),
                               pickText(language, "Κανάλι (1–88)", "Channel (1–88)"));
    m_channel->setInputMethodHints(Qt::ImhDigitsOnly);
    m_note = vhfDialogField(layout, new QPlainTextEdit(this), QStringLiteral("vhfNote"),
                            pickText(language, "Σημειώσεις / πηγή", "Notes / source"));
    // Room for two lines of text plus 18 pixels for frame and margins: a line spacing of 16 gives
    // 50.
    m_note->setFixedHeight(2 * m_note->fontMetrics().lineSpacing() + 18);
    // Tab moves on to the buttons instead of typing a tab character into the note.
    m_note->setTabChangesFocus(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("vhfCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    save->setObjectName(QStringLiteral("vhfSaveButton"));
    // A failed check returns before close, so the dialog stays open with what was typed.
    connect(save, &QPushButton::clicked, this, [this] {
        if (!check())
            return;
        ModalOverlay::close(this, QVariant::fromValue(form()));
    });
    buttons->addWidget(save);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // The focus is set on the next turn of the event loop, once the constructor has returned. With
    // m_name as the context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_name, [field = m_name] { field->setFocus(); });
}

// Only the width has a floor: a hint of 300 by 400 becomes 440 by 400. ask() caps the width at
// 520.
QSize VhfChannelDialog::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(440, 0));
}

// The texts go out untrimmed and the channel stays a string; judging them is left to
// checkVhfChannelForm.
VhfChannelForm VhfChannelDialog::form() const
{
    return {m_name->text(), m_area->text(), m_channel->text(), m_note->toPlainText()};
}

bool VhfChannelDialog::check()
{
    const VhfChannelFormErrors errors = checkVhfChannelForm(form(), m_language);
    // Both messages are set on every check, with an empty string where there is no error, so one
    // left from an earlier try does not stay.
    setFieldMessage(m_name, errors.name.value_or(QString()));
    setFieldMessage(m_channel, errors.channel.value_or(QString()));
    // With both fields wrong the name gets the focus, as it stands first.
    if (errors.name)
        m_name->setFocus();
    else if (errors.channel)
        m_channel->setFocus();
    return errors.ok();
}

} // namespace pelorin
