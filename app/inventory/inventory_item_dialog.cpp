/*
 * Builds a scrolling form from a start InventoryItemForm, reads it back and saves it before
 * closing. ask shows the dialog and waits for its result, while the constructor fills the widgets
 * and files the line edits and error labels in two hashes keyed by column name. form and save look
 * the same names up again, so a key has to be spelled alike in all of them. save takes one
 * snapshot of the form, checks it, hands it to the caller's save and closes with that snapshot.
 * m_saving turns a second save away while the first runs.
 */
#include "app/inventory/inventory_item_dialog.h"

#include "app/core/texts.h"
#include "app/inventory/inventory_dialog_parts.h"
#include "app/inventory/inventory_equipment.h"
#include "app/inventory/inventory_photos.h"
#include "app/ui/app_theme.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Used both for the overlay options and for sizeHint, so the two agree on the width.
constexpr int kInventoryItemDialogWidth = 540;

} // namespace

QCoro::Task<std::optional<InventoryItemForm>> InventoryItemDialog::ask(QWidget* over, Kind kind,
                                                                       InventoryItemForm start,
                                                                       QStringList equipmentKeys, bool ownDatabase,
                                                                       QString language, Save save)
{
    // The dialog gets the screen and the save function because it runs the save itself; the result
    // awaited here is the form that save passes to ModalOverlay::close.
    QCoro::Task<std::optional<InventoryItemForm>> shown = presentForm<InventoryItemForm>(
        over, new InventoryItemDialog(over, kind, start, equipmentKeys, ownDatabase, language, std::move(save)),
        InventoryDialogParts::options(kInventoryItemDialogWidth));
    co_return co_await std::move(shown);
}

InventoryItemDialog::InventoryItemDialog(QWidget* over, Kind kind, const InventoryItemForm& start,
                                         const QStringList& equipmentKeys, bool ownDatabase, const QString& language,
                                         Save save)
    : m_over(over), m_kind(kind), m_language(language), m_ownDatabase(ownDatabase), m_save(std::move(save)),
      m_equipmentKeys(equipmentKeys)
{
    setObjectName(QStringLiteral("inventoryItemDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    QLabel* title = plainLabel(kind == Kind::Add ? pickText(language, "Νέο είδος", "New item")
                                                 : pickText(language, "Επεξεργασία είδους", "Edit item"),
                               20, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(title);

    auto* scroll = new ScrollColumn(QStringLiteral("inventoryItemFields"), 4, this);
    m_form = scroll->canvas();
    QVBoxLayout* column = scroll->column();
    if (ownDatabase) {
        m_photos = new InventoryPhotoEditor(start.photos, language, over, m_form);
        column->addWidget(m_photos);
        column->addSpacing(6);
    }

    column->addWidget(InventoryDialogParts::fieldLabel(pickText(language, "Κατηγορία", "Category"), m_form));
    m_category = new QComboBox(m_form);
    m_category->setObjectName(QStringLiteral("categoryField"));
    // The key travels as item data beside the translated label. form reads the data, so the stored
    // category doesn't depend on the language.
    for (const QString& category : InventoryEquipment::categories())
        m_category->addItem(InventoryEquipment::categoryLabel(category, language), category);
    // findData returns -1 for a key that isn't in the list, and max turns that into 0, so the
    // first category is selected instead of none.
    m_category->setCurrentIndex(std::max(0, m_category->findData(start.category)));
    column->addWidget(m_category);

    column->addWidget(
        InventoryDialogParts::fieldLabel(pickText(language, "Σύστημα / Εξοπλισμός", "System / Equipment"), m_form));
    m_equipment = new QComboBox(m_form);
    m_equipment->setObjectName(QStringLiteral("equipmentField"));
    // Long labels end in an ellipsis rather than widen the dialog.
    m_equipment->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_equipment->setMinimumContentsLength(12);
    // Needs m_equipment to exist and m_equipmentKeys to be set, which the initializer list has
    // done by now.
    fillEquipment(start.equipmentKey);
    // activated fires for the user's choices only. Each choice rebuilds the list around the new
    // key, so an unlisted key that was kept for the item disappears once another entry is chosen.
    connect(m_equipment, &QComboBox::activated, this, [this] { fillEquipment(m_equipment->currentData().toString()); });
    column->addWidget(m_equipment);

    QLabel* nameError = nullptr;
    addText(QStringLiteral("name"),
            kind == Kind::Add ? pickText(language, "Όνομα *", "Name *") : pickText(language, "Όνομα", "Name"),
            start.name, &nameError);
    // addText hands the error label back but doesn't file it. Without this entry save would skip
    // the field: no message would show, and an empty name would not stop the save.
    m_errors.insert(QStringLiteral("name"), nameError);
    addText(QStringLiteral("manufacturer"), pickText(language, "Κατασκευαστής", "Manufacturer"), start.manufacturer);
    addText(QStringLiteral("part_number"), QStringLiteral("Part Number"), start.partNumber);
    addText(QStringLiteral("model"), pickText(language, "Μοντέλο", "Model"), start.model);
    addText(QStringLiteral("serial_number"), QStringLiteral("Serial Number"), start.serialNumber);
    if (ownDatabase) {
        QLineEdit* dimensions = addText(QStringLiteral("dimensions"), pickText(language, "Διαστάσεις", "Dimensions"),
                                        start.dimensions);
        dimensions->setPlaceholderText(QStringLiteral("30 × 40 × 120 mm"));
    }
    addText(QStringLiteral("supplier"), pickText(language, "Προμηθευτής", "Supplier"), start.supplier);
    QLabel* priceError = nullptr;
    addText(QStringLiteral("price"), pickText(language, "Τιμή αγοράς (€)", "Purchase price (€)"), start.price,
            &priceError);
    m_errors.insert(QStringLiteral("price"), priceError);
    addText(QStringLiteral("storage_location"), pickText(language, "Θέση αποθήκευσης", "Storage location"),
            start.storageLocation);

    // The quantities: side by side in the new-item dialog, the minimum alone when editing.
    auto* quantities = new QHBoxLayout;
    quantities->setSpacing(12);
    // Captures by reference, which holds because it is called only inside this constructor. Unlike
    // addText it files the error label itself and puts the field in its own column of the row.
    const auto quantityField = [&](const QString& key, const QString& label, const QString& value) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(InventoryDialogParts::fieldLabel(label, m_form));
        auto* edit = new QLineEdit(value, m_form);
        edit->setObjectName(key + QStringLiteral("Field"));
        edit->setAccessibleName(label);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        box->addWidget(edit);
        QLabel* error = InventoryDialogParts::fieldError(QStringLiteral("fieldError_") + key, m_form);
        box->addWidget(error);
        // Keeps label and field at the top when the neighbouring column grows taller, for instance
        // because an error line appears there.
        box->addStretch(1);
        m_texts.insert(key, edit);
        m_errors.insert(key, error);
        quantities->addLayout(box, 1);
    };
    // When editing, no entry is made for this key, so form returns an empty text for it and save
    // passes over it.
    if (kind == Kind::Add)
        quantityField(QStringLiteral("initial_quantity"), pickText(language, "Αρχική ποσότητα", "Initial quantity"),
                      start.initialQuantity);
    quantityField(QStringLiteral("min_quantity"), pickText(language, "Ελάχιστο απόθεμα", "Minimum stock"),
                  start.minimum);
    column->addLayout(quantities);

    column->addWidget(InventoryDialogParts::fieldLabel(
        pickText(language, "Σημειώσεις / Τεχνικές πληροφορίες", "Notes / specifications"), m_form));
    m_notes = new QPlainTextEdit(start.notes, m_form);
    m_notes->setObjectName(QStringLiteral("notesField"));
    // The limits follow the font: with a line spacing of 16 the field is between 3 * 16 + 16 = 64
    // and 6 * 16 + 16 = 112 pixels high.
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(line * 3 + 16);
    m_notes->setMaximumHeight(line * 6 + 16);
    column->addWidget(m_notes);
    column->addStretch(1);
    scroll->setMinimumHeight(280);
    // Title and buttons lie outside the scroll area, so they stay in view while the fields scroll;
    // the stretch gives spare height to the fields.
    layout->addWidget(scroll, 1);

    layout->addLayout(InventoryDialogParts::actions(this, pickText(language, "Ακύρωση", "Cancel"),
                                                    pickText(language, "Αποθήκευση", "Save"), &m_cancel,
                                                    &m_saveButton));
    // this-> is required: inside the constructor the plain name save means the parameter, which
    // has already been moved into m_save.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { this->save(); });
}

// Appends label, field and, when error is given, an error label to the form column, so the order
// of the calls is the order on screen. m_form must be set first, and its layout must be a
// QVBoxLayout for the cast to hold. The caller files the error label.
QLineEdit* InventoryItemDialog::addText(const QString& column, const QString& label, const QString& value,
                                        QLabel** error)
{
    QVBoxLayout* fields = static_cast<QVBoxLayout*>(m_form->layout());
    fields->addWidget(InventoryDialogParts::fieldLabel(label, m_form));
    auto* edit = new QLineEdit(value, m_form);
    edit->setObjectName(column + QStringLiteral("Field"));
    edit->setAccessibleName(label);
    fields->addWidget(edit);
    if (error) {
        *error = InventoryDialogParts::fieldError(QStringLiteral("fieldError_") + column, m_form);
        fields->addWidget(*error);
    }
    m_texts.insert(column, edit);
    return edit;
}

void InventoryItemDialog::fillEquipment(const QString& current)
{
    // Clearing and refilling would emit currentIndexChanged for the passing selections; the block
    // keeps the rebuild silent until the function returns.
    QSignalBlocker block(m_equipment);
    m_equipment->clear();
    m_equipment->addItem(InventoryEquipment::equipmentLabel(QString(), m_language), QString());
    for (const QString& key : m_equipmentKeys)
        m_equipment->addItem(InventoryEquipment::equipmentLabel(key, m_language), key);
    // An item keeps its link to equipment the configuration no longer lists.
    if (!current.isEmpty() && !m_equipmentKeys.contains(current))
        m_equipment->addItem(InventoryEquipment::equipmentLabel(current, m_language), current);
    // With keys A and B and an unlisted current X, the list is none, A, B, X and index 3 is
    // selected. An empty current finds the first entry, whose data is the empty key.
    m_equipment->setCurrentIndex(std::max(0, m_equipment->findData(current)));
}

QSize InventoryItemDialog::sizeHint() const
{
    return {kInventoryItemDialogWidth, QWidget::sizeHint().height()};
}

InventoryItemForm InventoryItemDialog::form() const
{
    InventoryItemForm form;
    // A column without a field, such as dimensions outside the account's own database, gives a
    // null pointer from the hash and so an empty text.
    const auto text = [this](const char* column) {
        QLineEdit* edit = m_texts.value(QString::fromLatin1(column));
        return edit ? edit->text() : QString();
    };
    form.category = m_category->currentData().toString();
    form.equipmentKey = m_equipment->currentData().toString();
    form.name = text("name");
    form.manufacturer = text("manufacturer");
    form.partNumber = text("part_number");
    form.model = text("model");
    form.serialNumber = text("serial_number");
    form.dimensions = text("dimensions");
    form.supplier = text("supplier");
    form.price = text("price");
    form.storageLocation = text("storage_location");
    form.initialQuantity = text("initial_quantity");
    form.minimum = text("min_quantity");
    form.notes = m_notes->toPlainText();
    if (m_photos)
        form.photos = m_photos->photos();
    return form;
}

void InventoryItemDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_category->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_saveButton->setEnabled(!saving);
    if (m_photos)
        m_photos->setSaving(saving);
}

QCoro::Task<> InventoryItemDialog::save()
{
    // Turns away a second call that arrives while the first is still waiting.
    if (m_saving)
        co_return;
    const InventoryItemForm current = form();
    // The kind is passed on so that the initial quantity is checked only in the dialog that has a
    // field for it.
    const InventoryItemErrors errors = InventoryItemRules::check(current, m_kind == Kind::Add, m_language);
    QLineEdit* firstFaulty = nullptr;
    // The pairs follow the order on screen, so firstFaulty is the topmost faulty field. With a bad
    // price and a bad minimum both messages appear and the price is brought into view. Fields
    // without a fault are handled too, as their empty message replaces one left by an earlier
    // attempt.
    for (const auto& [key, error] :
         {std::pair{"name", &errors.name}, std::pair{"price", &errors.price},
          std::pair{"initial_quantity", &errors.initialQuantity}, std::pair{"min_quantity", &errors.minimum}}) {
        QLabel* line = m_errors.value(QLatin1String(key));
        QLineEdit* field = m_texts.value(QLatin1String(key));
        if (!line || !field)
            continue;
        showFieldLine(line, *error, field);
        if (!firstFaulty && !error->isEmpty())
            firstFaulty = field;
    }
    if (firstFaulty) {
        bringFieldIntoView(firstFaulty);
        co_return;
    }
    ScreenGuard guard(this);
    const QString failure = m_kind == Kind::Add
        ? pickText(m_language, "Αποτυχία αποθήκευσης", "Save failed")
        : pickText(m_language, "Αποτυχία επεξεργασίας", "Could not update item");
    // Comes before m_save is called, so the controls are already disabled when the caller's code
    // starts to run.
    setSaving(true);
    QCoro::Task<bool> saving = InventoryDialogParts::saveWhileOpen(this, m_over, failure, m_save(current));
    // Success returns the snapshot that was checked and saved, not the fields read anew. After a
    // failure the dialog may be gone, so the guard is asked before any member is touched.
    if (co_await std::move(saving))
        ModalOverlay::close(this, QVariant::fromValue(current));
    else if (guard.ok())
        setSaving(false);
}

} // namespace pelorin
