/*
 * A modal form for entering or editing a public service. ask builds the dialog from the entry and
 * awaits the outcome, the constructor lays out the widgets, and save gathers their values and
 * closes the overlay with them; storing the form is left to the caller. The labels, the field
 * names, m_form.texts and m_fields run in parallel: one index means the same field in all four, so
 * they must be reordered or extended together.
 */
#include "app/marine_services/marine_public_service_dialog.h"

#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/switch.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The labels are the same in both languages.
constexpr std::array<const char*, 10> kPublicServiceLabels{"Όνομα / Name",
                                                           "Κατηγορία / Category (marina, mechanic...)",
                                                           "Περιοχή / Region",
                                                           "Πόλη / City",
                                                           "Διεύθυνση / Address",
                                                           "Τηλέφωνο / Phone",
                                                           "Email",
                                                           "Website (https://)",
                                                           "VHF",
                                                           "Περιγραφή / Description"};

} // namespace

// entry and language are taken by value, so they live in the coroutine's frame while the dialog is
// open. The result is optional because Cancel closes the overlay without a form.
QCoro::Task<std::optional<MarinePublicServiceForm>>
MarinePublicServiceDialog::ask(QWidget* over, std::optional<JsonValue> entry, QString language)
{
    auto* dialog = new MarinePublicServiceDialog(marinePublicServiceForm(entry), language);
    QCoro::Task<std::optional<MarinePublicServiceForm>> shown = presentForm<MarinePublicServiceForm>(over, dialog, 480);
    co_return co_await std::move(shown);
}

MarinePublicServiceDialog::MarinePublicServiceDialog(const MarinePublicServiceForm& form, const QString& language)
    : m_form(form)
{
    setObjectName(QStringLiteral("marinePublicServiceDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(10);
    QLabel* title = plainLabel(pickText(language, "Δημόσια υπηρεσία", "Public service"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("marinePublicServiceDialogTitle"));
    outer->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("marinePublicServiceDialogScroll"));
    // Lets the body follow the width of the scroll area, so the text boxes wrap their lines to the
    // space there is.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // The labels contain Greek and need fromUtf8; Latin-1 would garble them.
        QLabel* label = plainLabel(QString::fromUtf8(kPublicServiceLabels[i]), 12, 400, &ColorScheme::onSurfaceVariant,
                                   body);
        auto* field = new QPlainTextEdit(m_form.texts[i], body);
        field->setObjectName(QStringLiteral("marinePublicServiceField_")
                             + QLatin1String(kMarinePublicServiceFields[i]));
        // The visible label is a separate widget, so its text is given to the box for screen
        // readers.
        field->setAccessibleName(label->text());
        // A plain text box would otherwise insert a tab character and trap keyboard users in the
        // field.
        field->setTabChangesFocus(true);
        // The description shows up to six lines, every other field up to two.
        const int lines = QLatin1String(kMarinePublicServiceFields[i]) == QLatin1String("description") ? 6 : 2;
        // The height follows the font: with a line spacing of 17 a short field gets 17 * 2 + 14 =
        // 48 pixels and the description 17 * 6 + 14 = 116. Longer text scrolls inside the box.
        field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * lines + 14);
        label->setBuddy(field);
        column->addWidget(label);
        column->addWidget(field);
        // The box is owned by body through Qt's parent chain; this pointer only lets save read it.
        m_fields[i] = field;
    }
    m_published = new Switch(pickText(language, "Δημοσιευμένο", "Published"), body);
    m_published->setObjectName(QStringLiteral("marinePublicServicePublished"));
    m_published->setChecked(m_form.active);
    column->addWidget(m_published);
    // Handed over after the layout is set and filled; QScrollArea does not show a widget whose
    // layout is added later.
    scroll->setWidget(body);
    // The stretch gives the spare height to the scroll area, while the title and the buttons stay
    // outside it and in view.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Άκυρο", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("marinePublicServiceCancel"));
    cancel->setProperty("outlined", true);
    // Closes without a value, which sets cancelling apart from save.
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("marinePublicServiceSave"));
    connect(saveButton, &QPushButton::clicked, this, &MarinePublicServiceDialog::save);
    buttons->addWidget(saveButton);
    outer->addLayout(buttons);
    setMinimumWidth(432);
}

void MarinePublicServiceDialog::save()
{
    // Starts from the form passed in, so anything it holds that has no widget here comes back
    // unchanged.
    MarinePublicServiceForm saved = m_form;
    // The texts go back as typed, with line breaks and surrounding spaces.
    for (size_t i = 0; i < m_fields.size(); ++i)
        saved.texts[i] = m_fields[i]->toPlainText();
    saved.active = m_published->isChecked();
    // The form travels as a QVariant, so its type has to stay the one ask names in presentForm. It
    // is a copy and does not depend on the dialog's widgets.
    ModalOverlay::close(this, QVariant::fromValue(saved));
}

} // namespace pelorin
