/*
 * Asks for one stock movement, in or out, and saves it before closing. Direction, day, whether the
 * purchase details are open and whether a save runs are kept in m_form and two flags; handlers
 * change these and call refresh, which brings the widgets in line. Typed texts stay in their
 * widgets, and refresh never overwrites them. form combines both sources into the snapshot that
 * save checks, hands to the caller's save and returns on success. m_form's own copies of the texts
 * can lag behind the fields until a handler or save updates them.
 */
#include "app/inventory/inventory_movement_dialog.h"

#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/inventory/inventory_dialog_parts.h"
#include "app/inventory/inventory_icons.h"
#include "app/inventory/inventory_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Shared by the overlay options and sizeHint, so both ask for the same width.
constexpr int kInventoryMovementDialogWidth = 440;

} // namespace

QCoro::Task<std::optional<InventoryMovementForm>> InventoryMovementDialog::ask(QWidget* over, QString itemName,
                                                                               double available,
                                                                               InventoryMovementForm start,
                                                                               QString language, Save save)
{
    // The optional awaited below gets its value from save, which closes the overlay with the saved
    // form.
    QCoro::Task<std::optional<InventoryMovementForm>> shown = presentForm<InventoryMovementForm>(
        over, new InventoryMovementDialog(over, itemName, available, start, language, std::move(save)),
        InventoryDialogParts::options(kInventoryMovementDialogWidth));
    co_return co_await std::move(shown);
}

InventoryMovementDialog::InventoryMovementDialog(QWidget* over, const QString& itemName, double available,
                                                 const InventoryMovementForm& start, const QString& language, Save save)
    : m_over(over), m_language(language), m_save(std::move(save)), m_form(start)
{
    setObjectName(QStringLiteral("inventoryMovementDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    QLabel* title = plainLabel(itemName, 20, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    layout->addWidget(title);

    // Direction: a two-way switch.
    auto* direction = new QHBoxLayout;
    direction->setSpacing(0);
    m_addButton = new QPushButton(inventoryIcon(InventorySign::AddCircle, 18, theme.scheme.primary),
                                  buttonText(pickText(language, "Εισαγωγή", "Add")), this);
    m_addButton->setObjectName(QStringLiteral("directionAdd"));
    m_useButton = new QPushButton(inventoryIcon(InventorySign::RemoveCircle, 18, theme.scheme.primary),
                                  buttonText(pickText(language, "Εξαγωγή", "Use")), this);
    m_useButton->setObjectName(QStringLiteral("directionUse"));
    // Both halves are checkable, and the exclusive group below ensures that checking one releases
    // the other.
    for (QPushButton* button : {m_addButton, m_useButton}) {
        button->setCheckable(true);
        direction->addWidget(button, 1);
    }
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_addButton);
    group->addButton(m_useButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] { setAdded(true); });
    connect(m_useButton, &QPushButton::clicked, this, [this] { setAdded(false); });
    layout->addLayout(direction);

    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(
        InventoryDialogParts::fieldLabel(pickText(language, "Ημερομηνία κίνησης", "Movement date"), this));
    dayRow->addStretch(1);
    // Created without a text; the refresh at the end of the constructor writes the day on it.
    m_dayButton = new QPushButton(inventoryIcon(InventorySign::Calendar, 18, theme.scheme.primary), QString(), this);
    m_dayButton->setObjectName(QStringLiteral("movementDay"));
    m_dayButton->setProperty("outlined", true);
    connect(m_dayButton, &QPushButton::clicked, this, [this] { pickDay(); });
    dayRow->addWidget(m_dayButton);
    layout->addLayout(dayRow);

    // The amount is only displayed. It isn't kept or given to check, so a quantity above it is
    // left for the caller's save to accept or refuse, and the failure message points to the stock.
    QLabel* availableLabel = plainLabel(pickText(language, "Διαθέσιμο: ", "Available: ")
                                            + InventoryRules::quantityText(available),
                                        14, 500, theme.scheme.onSurface, this);
    availableLabel->setObjectName(QStringLiteral("availableText"));
    layout->addWidget(availableLabel);

    layout->addWidget(InventoryDialogParts::fieldLabel(pickText(language, "Ποσότητα", "Quantity"), this));
    m_quantity = new QLineEdit(start.quantity, this);
    m_quantity->setObjectName(QStringLiteral("quantityField"));
    m_quantity->setAccessibleName(pickText(language, "Ποσότητα", "Quantity"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_quantity);
    m_quantityError = InventoryDialogParts::fieldError(QStringLiteral("fieldError_quantity"), this);
    layout->addWidget(m_quantityError);

    // Stock added: the purchase details, closed at first.
    m_purchase = new QWidget(this);
    auto* purchase = new QVBoxLayout(m_purchase);
    purchase->setContentsMargins(0, 0, 0, 0);
    purchase->setSpacing(4);
    m_purchaseToggle = new QToolButton(m_purchase);
    m_purchaseToggle->setObjectName(QStringLiteral("purchaseDetailsToggle"));
    m_purchaseToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_purchaseToggle->setAutoRaise(true);
    m_purchaseToggle->setIcon(inventoryIcon(InventorySign::Edit, 18, theme.scheme.primary));
    m_purchaseToggle->setText(buttonText(pickText(language, "Στοιχεία αγοράς / Αλλαγή", "Purchase details / Edit")));
    // The summary is built from m_form, so the typed texts are copied there before refresh.
    // Otherwise closing the details after changing the price would show a summary with the earlier
    // price.
    connect(m_purchaseToggle, &QToolButton::clicked, this, [this] {
        m_form.supplier = m_supplier->text();
        m_form.unitPrice = m_unitPrice->text();
        m_purchaseOpen = !m_purchaseOpen;
        refresh();
    });
    purchase->addWidget(m_purchaseToggle, 0, Qt::AlignLeft);
    m_purchaseSummary = plainLabel(QString(), 13, 400, theme.scheme.onSurfaceVariant, m_purchase);
    m_purchaseSummary->setObjectName(QStringLiteral("purchaseSummary"));
    purchase->addWidget(m_purchaseSummary);
    m_purchaseFields = new QWidget(m_purchase);
    auto* fields = new QVBoxLayout(m_purchaseFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(4);
    fields->addWidget(
        InventoryDialogParts::fieldLabel(pickText(language, "Προμηθευτής", "Supplier"), m_purchaseFields));
    m_supplier = new QLineEdit(start.supplier, m_purchaseFields);
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    fields->addWidget(m_supplier);
    fields->addWidget(InventoryDialogParts::fieldLabel(pickText(language, "Τιμή ανά τεμάχιο (€)", "Unit price (€)"),
                                                       m_purchaseFields));
    m_unitPrice = new QLineEdit(start.unitPrice, m_purchaseFields);
    m_unitPrice->setObjectName(QStringLiteral("unitPriceField"));
    m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fields->addWidget(m_unitPrice);
    m_unitPriceError = InventoryDialogParts::fieldError(QStringLiteral("fieldError_unitPrice"), m_purchaseFields);
    fields->addWidget(m_unitPriceError);
    purchase->addWidget(m_purchaseFields);
    layout->addWidget(m_purchase);

    // Stock used: the reason.
    m_reasonBox = new QWidget(this);
    auto* reason = new QVBoxLayout(m_reasonBox);
    reason->setContentsMargins(0, 0, 0, 0);
    reason->setSpacing(4);
    reason->addWidget(InventoryDialogParts::fieldLabel(pickText(language, "Αιτία εξαγωγής", "Reason"), m_reasonBox));
    m_reason = new QComboBox(m_reasonBox);
    m_reason->setObjectName(QStringLiteral("reasonField"));
    for (const QString& key : InventoryMovementRules::reasons())
        m_reason->addItem(InventoryMovementRules::reasonLabel(key, language), key);
    // Selected before the signal is connected, so this doesn't write to m_form. An unknown reason
    // gives -1 from findData and falls back to the first entry; form reads the box, so the reason
    // returned is the one displayed.
    m_reason->setCurrentIndex(std::max(0, m_reason->findData(start.reason)));
    connect(m_reason, &QComboBox::currentIndexChanged, this,
            [this] { m_form.reason = m_reason->currentData().toString(); });
    reason->addWidget(m_reason);
    layout->addWidget(m_reasonBox);

    layout->addWidget(InventoryDialogParts::fieldLabel(pickText(language, "Σημειώσεις", "Notes"), this));
    m_notes = new QPlainTextEdit(start.notes, this);
    m_notes->setObjectName(QStringLiteral("notesField"));
    // With a line spacing of 16 the notes are between 2 * 16 + 16 = 48 and 4 * 16 + 16 = 80 pixels
    // high.
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(line * 2 + 16);
    m_notes->setMaximumHeight(line * 4 + 16);
    layout->addWidget(m_notes);

    layout->addLayout(InventoryDialogParts::actions(this, pickText(language, "Ακύρωση", "Cancel"),
                                                    pickText(language, "Καταχώριση", "Save"), &m_cancel,
                                                    &m_saveButton));
    // this-> picks the method; the plain name save is the constructor's parameter here.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { this->save(); });

    // Has to follow the creation of all the widgets, since refresh uses both direction buttons,
    // the purchase and reason blocks and the action buttons without null checks.
    refresh();
    // The quantity takes the focus once the dialog shows.
    QTimer::singleShot(0, m_quantity, [quantity = m_quantity] {
        // The line edit is also the timer's context object, so this doesn't run if it is destroyed
        // first. Selecting the text lets the first keystroke replace the starting quantity.
        quantity->setFocus();
        quantity->selectAll();
    });
}

QSize InventoryMovementDialog::sizeHint() const
{
    return {kInventoryMovementDialogWidth, QWidget::sizeHint().height()};
}

// Brings the widgets in line with m_form, m_purchaseOpen and m_saving. Call it after changing one
// of these; it can be repeated freely, as it changes no state of the dialog's own.
void InventoryMovementDialog::refresh()
{
    // After a click the group has already switched the buttons, but on the first refresh neither
    // is checked. With added true the first call checks Add and the second leaves Use unchecked;
    // with false it is the reverse.
    m_addButton->setChecked(m_form.added);
    m_useButton->setChecked(!m_form.added);
    // The chosen direction is the filled half of the switch.
    for (QPushButton* button : {m_addButton, m_useButton}) {
        // Reads isChecked, so it has to come after the two calls above. Qt doesn't re-evaluate
        // style sheet rules when a dynamic property changes; unpolish and polish make the new
        // value take effect.
        button->setProperty("outlined", !button->isChecked());
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    m_dayButton->setText(buttonText(m_form.day.toString(QStringLiteral("dd/MM/yyyy"))));
    m_purchase->setVisible(m_form.added);
    m_purchaseSummary->setText(InventoryMovementRules::purchaseSummary(m_form, m_language));
    // Summary and fields take turns: one is hidden whenever the other is shown. Both sit inside
    // m_purchase, so neither appears for stock used.
    m_purchaseSummary->setVisible(!m_purchaseOpen);
    m_purchaseFields->setVisible(m_purchaseOpen);
    m_reasonBox->setVisible(!m_form.added);
    // The element type is spelled out because the list mixes button, tool button and combo box
    // pointers, from which no common type would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{m_addButton, m_useButton, m_dayButton, m_purchaseToggle,
                                                            m_reason, m_cancel, m_saveButton})
        control->setEnabled(!m_saving);
}

void InventoryMovementDialog::setAdded(bool added)
{
    if (m_saving)
        return;
    // Only the direction changes. Supplier, price and reason stay in their hidden widgets and
    // reappear when the user switches back.
    m_form.added = added;
    refresh();
}

InventoryMovementForm InventoryMovementDialog::form() const
{
    // Starts from m_form for direction and day, which no input widget holds, then overwrites the
    // rest from the widgets. Fields hidden by the direction are copied too, so a movement of stock
    // used can still carry a supplier and a price.
    InventoryMovementForm form = m_form;
    form.quantity = m_quantity->text();
    form.supplier = m_supplier->text();
    form.unitPrice = m_unitPrice->text();
    form.reason = m_reason->currentData().toString();
    form.notes = m_notes->toPlainText();
    return form;
}

QCoro::Task<> InventoryMovementDialog::pickDay()
{
    ScreenGuard guard(this);
    // Taken anew each time the picker opens and passed as the latest day, so a dialog left open
    // past midnight offers the new day too.
    const QDate today = Clock::instance().now().date();
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία κίνησης", "Movement date"), m_form.day, QDate(1900, 1, 1), today,
        pickText(m_language, "Επιλογή", "OK"), pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> day = co_await std::move(picking);
    // The dialog may have gone while the picker was open, so the guard is tested before m_form is
    // touched. No day means the picker was left without a choice, and the former day stays.
    if (!guard.ok() || !day)
        co_return;
    m_form.day = *day;
    refresh();
}

QCoro::Task<> InventoryMovementDialog::save()
{
    if (m_saving)
        co_return;
    const InventoryMovementForm current = form();
    const InventoryMovementErrors errors = InventoryMovementRules::check(current, m_language);
    // Both messages are set on every attempt, so an empty one clears what an earlier attempt left.
    showFieldLine(m_quantityError, errors.quantity, m_quantity);
    showFieldLine(m_unitPriceError, errors.unitPrice, m_unitPrice);
    if (!errors.unitPrice.isEmpty() && !m_purchaseOpen) {
        // The message sits under the field, so the details open to show it.
        m_form = current;
        m_purchaseOpen = true;
        refresh();
    }
    // Leaves only after the details have been opened, so a faulty price is visible even when the
    // quantity is faulty as well.
    if (errors.any())
        co_return;
    ScreenGuard guard(this);
    const QString failure = pickText(m_language, "Αδυναμία κίνησης. Έλεγξε το διαθέσιμο απόθεμα.",
                                     "Movement failed. Check available stock.");
    // Storing the snapshot first makes the summary show the values being saved. The flag and
    // refresh come before m_save is called, so the buttons are already disabled when the caller's
    // code starts.
    m_form = current;
    m_saving = true;
    refresh();
    QCoro::Task<bool> saving = InventoryDialogParts::saveWhileOpen(this, m_over, failure, m_save(current));
    if (co_await std::move(saving)) {
        // Returns the same snapshot that was checked and saved, and touches no member afterwards.
        ModalOverlay::close(this, QVariant::fromValue(current));
        co_return;
    }
    // Tested before the flag is reset, as the dialog may no longer exist after the wait. If it
    // does, its controls are enabled again and the typed texts are still there for another try.
    if (!guard.ok())
        co_return;
    m_saving = false;
    refresh();
}

} // namespace pelorin
