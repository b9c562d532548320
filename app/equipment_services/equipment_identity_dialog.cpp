/*
 * Builds the identity editor for one equipment unit and hands its contents back to a coroutine
 * caller. The constructor takes the field names, labels and choices for the unit's kind from
 * EquipmentUnit and makes one editor per field, recorded in m_fields in display order. Save reads
 * those editors through values() and closes the overlay with the result, while Cancel closes it
 * with no value. ask awaits that closing value and unwraps it. Nothing here trims or stores the
 * input; EquipmentUnit::edited does the trimming when it merges a form into a stored entry.
 */
#include "app/equipment_services/equipment_identity_dialog.h"

#include "app/core/texts.h"
#include "app/ui/button_text.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kIdentityFormWidth = 440;

// Reads one field as editor text. An identity that is not an object, or one without the field,
// gives an empty string, so a unit with no entry yet opens as a blank form. A number such as 2019
// becomes the text 2019.
QString identityStored(const JsonValue& identity, const QString& name)
{
    const JsonValue* value = identity.isObject() ? identity.find(name) : nullptr;
    return value ? EquipmentUnit::text(*value) : QString();
}

} // namespace

QCoro::Task<std::optional<EquipmentIdentities::Fields>> EquipmentIdentityDialog::ask(QWidget* over, QString title,
                                                                                     EquipmentUnit::Kind kind,
                                                                                     JsonValue identity,
                                                                                     QString language)
{
    auto* dialog = new EquipmentIdentityDialog(title, kind, identity, language);
    QCoro::Task<std::optional<EquipmentIdentityForm>> shown = presentForm<EquipmentIdentityForm>(over, dialog,
                                                                                                 ModalOptions{});
    // The coroutine is suspended here until the overlay closes. An empty result means the form was
    // not saved, which differs from a saved form whose texts are all empty.
    const std::optional<EquipmentIdentityForm> form = co_await std::move(shown);
    if (!form)
        co_return std::nullopt;
    co_return form->fields;
}

EquipmentIdentityDialog::EquipmentIdentityDialog(const QString& title, EquipmentUnit::Kind kind,
                                                 const JsonValue& identity, const QString& language)
{
    setObjectName(QStringLiteral("equipmentIdentityDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // Plain text keeps QLabel from guessing the format and rendering a title that happens to
    // contain markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* scroll = new ScrollColumn(QStringLiteral("identityFields"), 4, this);
    QWidget* form = scroll->canvas();
    form->setFixedWidth(kIdentityFormWidth);
    QVBoxLayout* column = scroll->column();
    // The order of EquipmentUnit::fields decides the order on screen, in m_fields and in values().
    for (const QString& name : EquipmentUnit::fields(kind)) {
        Field field;
        field.name = name;
        field.choices = EquipmentUnit::choices(kind, name);
        field.stored = identityStored(identity, name);
        auto* label = new QLabel(EquipmentUnit::fieldLabel(name), form);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        QFont labelFont = label->font();
        labelFont.setPixelSize(12);
        label->setFont(labelFont);
        column->addWidget(label);
        // A field without choices is free text; one with choices gets a list that shows the
        // translated name and carries the code as item data.
        if (field.choices.empty()) {
            auto* edit = new QLineEdit(field.stored, form);
            edit->setObjectName(QStringLiteral("identityField_") + name);
            edit->setAccessibleName(label->text());
            field.editor = edit;
        } else {
            auto* list = new QComboBox(form);
            list->setObjectName(QStringLiteral("identityChoice_") + name);
            list->setAccessibleName(label->text());
            for (const auto& choice : field.choices)
                list->addItem(pickText(language, choice.greek, choice.english), choice.code);
            // Must come after the items are added, because a combo box selects its first item by
            // itself when it is filled. A stored " 2T " is trimmed and selects the first engine
            // type, while a text that is no known code makes findData return -1 and leaves the
            // list with nothing picked.
            list->setCurrentIndex(list->findData(field.stored.trimmed()));
            field.editor = list;
        }
        label->setBuddy(field.editor);
        column->addWidget(field.editor);
        column->addSpacing(6);
        // The editor pointers kept here are not owned by m_fields; the widgets belong to the form
        // canvas through their Qt parent.
        m_fields.push_back(std::move(field));
    }
    column->addStretch(1);
    scroll->setMinimumWidth(kIdentityFormWidth + 16);
    scroll->setMinimumHeight(240);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("identityCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    save->setObjectName(QStringLiteral("identitySaveButton"));
    // Auto-default is on by itself only for buttons inside a QDialog, and this is a plain QWidget.
    // With it set, Enter presses Save while the button has focus.
    save->setAutoDefault(true);
    // The values are read at the click, before close runs. The variant has to hold an
    // EquipmentIdentityForm, the type ask gives to presentForm.
    connect(save, &QPushButton::clicked, this,
            [this] { ModalOverlay::close(this, QVariant::fromValue(EquipmentIdentityForm{values()})); });
    buttons->addWidget(save);
    layout->addLayout(buttons);
    if (!m_fields.empty())
        m_fields.front().editor->setFocus();
}

// Reads the editors as they stand now, without trimming. The cast tells the two editor types
// apart: whatever is not a line edit was created as a combo box.
EquipmentIdentities::Fields EquipmentIdentityDialog::values() const
{
    EquipmentIdentities::Fields values;
    for (const Field& field : m_fields) {
        if (auto* edit = qobject_cast<QLineEdit*>(field.editor)) {
            values.emplace_back(field.name, edit->text());
        } else {
            const auto* list = qobject_cast<QComboBox*>(field.editor);
            // With nothing picked, the stored text goes back as it was, so saving does not erase a
            // value the list has no entry for. A stored "petrol" under fuel_type, for example,
            // survives a save that only changed the model.
            values.emplace_back(field.name, list->currentIndex() < 0 ? field.stored : list->currentData().toString());
        }
    }
    return values;
}

} // namespace pelorin
