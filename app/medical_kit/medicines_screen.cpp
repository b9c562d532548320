/*
 * Shows one category of medicines as cards on which the product name and the expiry date can be
 * edited. takeRows copies the loaded rows into maps keyed by item code and card fills its widgets
 * from those maps, so an edit has to change the map as well as the database. A typed name is sent
 * to storage at once. A picked date goes through pickExpiryDate, which shows it, saves it, takes
 * it back if the save fails and, outside a shared boat, goes on to reminders, calendar and backup.
 */
#include "app/medical_kit/medicines_screen.h"

#include "app/account/web_auth_token_store.h"
#include "app/boats/boat_access.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/medical_kit/medical_expiry_box.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/medical_kit/medicine_details_rules.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

QWidget* MedicinesScreen::fromRoute(const QVariant& arguments)
{
    const MedicalKitListArguments list = MedicalKitListArguments::fromMap(arguments.toMap());
    return new MedicinesScreen(list.language, list.boatId, list.categoryIndex);
}

MedicinesScreen::MedicinesScreen(QString language, qint64 boatId, int categoryIndex, QWidget* parent)
    : MedicalKitListScreen(std::move(language), boatId, medicinesKit().at(size_t(categoryIndex)),
                           QStringLiteral("medicines"), parent)
{
    setObjectName(QStringLiteral("medicinesScreen"));
    // Both calls belong in this constructor and not in the base one: while the base constructor
    // runs, virtual calls do not reach the takeRows and card of this class, and the maps below do
    // not exist yet.
    rebuild();
    load();
}

// The maps are replaced, not merged: after the base class has taken the rows, a code that is
// missing from them is left with no product name and no expiry.
void MedicinesScreen::takeRows(const Rows& rows)
{
    MedicalKitListScreen::takeRows(rows);
    m_productNames.clear();
    m_expiries.clear();
    const QHash<QString, MedicalKitHolding> holdings = medicalKitHoldings(rows);
    for (auto it = holdings.cbegin(); it != holdings.cend(); ++it) {
        m_productNames.insert(it.key(), it->productName);
        m_expiries.insert(it.key(), it->expiry);
    }
}

QWidget* MedicinesScreen::card(const MedicalKitItem& item, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const bool writable = mayWrite(item.code);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("medicineCard_") + item.code);
    card->setProperty("card", true);
    opensDetails(card, item);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("💊"), 18, 400, theme.scheme.primary, card));
    QLabel* code = plainLabel(item.code, 15, 700, theme.scheme.primary, card);
    code->setObjectName(QStringLiteral("medicalItemCode"));
    header->addWidget(code);
    header->addStretch(1);
    header->addWidget(infoButton(item, card));
    column->addLayout(header);

    auto* title = new QHBoxLayout;
    QLabel* name = plainLabel(item.name(m_language), 16, 600, theme.scheme.onSurface, card);
    name->setObjectName(QStringLiteral("medicalItemName"));
    title->addWidget(name, 1);
    auto* details = new QPushButton(pickText(m_language, "Λεπτομέρειες", "Details"), card);
    details->setObjectName(QStringLiteral("medicineDetailsButton"));
    // item is a reference parameter, but the capture copies it, so the click still has its item
    // after card has returned.
    connect(details, &QPushButton::clicked, this, [this, item] { openDetails(item); });
    title->addWidget(details, 0, Qt::AlignTop);
    column->addLayout(title);

    column->addWidget(plainLabel(pickText(m_language, "Εμπορικό προϊόν", "Product name"), 13, 500,
                                 theme.scheme.onSurfaceVariant, card));
    // The stored name goes in through the constructor, before textChanged is connected below, so
    // building a card does not trigger a save.
    auto* product = new QLineEdit(m_productNames.value(item.code), card);
    product->setObjectName(QStringLiteral("medicineProductName"));
    product->setPlaceholderText(pickText(m_language, "π.χ. Vibrocil, Depon", "e.g. Vibrocil, Depon"));
    product->setEnabled(writable);
    const QString itemCode = item.code;
    // The map follows each keystroke too, because pickExpiryDate takes the product name from it
    // when it saves the whole item.
    connect(product, &QLineEdit::textChanged, this, [this, itemCode](const QString& text) {
        m_productNames.insert(itemCode, text);
        // Each keystroke is queued on the item's chain, so the stored name ends as the last text.
        MedicalKitRecords::updateMedicalProductName(AccountDatabaseContext::of(this), m_boatId, itemCode,
                                                    medicalProductNameStored(text));
    });
    column->addWidget(product);

    // A code without an entry yields an empty optional here, so the badge function also gets items
    // that have no expiry. The badge is worked out against the current time at this moment and
    // changes only when setBadge is called.
    auto* expiry = new MedicalExpiryBox(
        medicalExpiryBadge(m_expiries.value(item.code), Clock::instance().now(), m_language), writable, card);
    // A card built again for the same code replaces the earlier box. The QPointer turns null when
    // its box is destroyed, so showExpiry never reaches a deleted widget.
    m_expiryBoxes.insert(item.code, expiry);
    connect(expiry, &MedicalExpiryBox::tapped, this, [this, itemCode] { pickExpiryDate(itemCode); });
    column->addWidget(expiry);

    QLabel* required = plainLabel(pickText(m_language, "Απαιτούμενη: ", "Required: ") + QString::number(item.required),
                                  14, 500, theme.scheme.onSurfaceVariant, card);
    required->setObjectName(QStringLiteral("medicalItemRequired"));
    column->addWidget(required);
    column->addLayout(onBoardRow(item, card));
    return card;
}

// Works the badge out again from m_expiries, so the map has to be changed before this is called. A
// code with no living box is skipped.
void MedicinesScreen::showExpiry(const QString& code)
{
    if (MedicalExpiryBox* box = m_expiryBoxes.value(code))
        box->setBadge(medicalExpiryBadge(m_expiries.value(code), Clock::instance().now(), m_language));
}

// The code is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first wait. After each wait whose result is followed by more work, the
// guard is checked before the screen's members are used again.
QCoro::Task<> MedicinesScreen::pickExpiryDate(QString code)
{
    // The box's tapped signal is connected whether or not the item is writable, so the permission
    // is checked here as well.
    if (!mayWrite(code))
        co_return;
    const MedicalKitItem* item = category().item(code);
    if (!item)
        co_return;
    ScreenGuard guard(this);
    // Kept for two uses: it shapes the range offered by the date dialog, and it is the value put
    // back if the save fails.
    const std::optional<QDate> previous = m_expiries.value(code);
    const MedicineExpiryRange range = medicineExpiryRange(previous, Clock::instance().now());
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία λήξης", "Expiry date"), range.initial, range.first, range.last,
        QStringLiteral("OK"), pickText(m_language, "Άκυρο", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    // The new date is shown before it is stored, so the box answers at once; the catch block below
    // undoes this.
    m_expiries.insert(code, picked);
    showExpiry(code);
    const QString name = item->name(m_language);
    const std::optional<QString> product = medicalProductNameStored(m_productNames.value(code));
    // Read before the waits that follow, so the choice between stopping after the save and going
    // on does not depend on a later state of the screen.
    const bool shared = BoatAccess::shared(this);
    AccountDatabase& records = AccountDatabaseContext::of(this);
    try {
        // The list does not edit location and notes: the stored ones are written back.
        QCoro::Task<std::optional<Row>> reading = MedicalKitRecords::getMedicalItem(records, m_boatId, code);
        const std::optional<Row> stored = co_await std::move(reading);
        if (!guard.ok())
            co_return;
        // The save takes the whole item, not just the date, so the name, product and current
        // quantity go along with it. If the item has no stored row yet, location and notes are
        // written as null.
        QCoro::Task<> writing = MedicalKitRecords::saveMedicalItem(
            records, m_boatId, code, QStringLiteral("medicines"), medicineExpiryStored(*picked), name, product,
            quantityOf(code), stored ? stored->value(QStringLiteral("location")).textOrNull() : std::nullopt,
            stored ? stored->value(QStringLiteral("notes")).textOrNull() : std::nullopt);
        co_await std::move(writing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Medicine expiry save failed: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // Nothing was stored, so no reminder exists for it: the date goes back.
        if (m_expiries.value(code) == picked)
            m_expiries.insert(code, previous);
        // The check above undoes only this call's own date. If the date was 1 March, 1 April was
        // picked and 1 May was picked while that save ran, a failure of the April save leaves May
        // in place. The box is then redrawn from whatever the map holds.
        showExpiry(code);
        TransientBar::show(this,
                           pickText(m_language, "Η αποθήκευση δεν ολοκληρώθηκε. Δοκίμασε ξανά.",
                                    "Saving could not be completed. Please try again."));
        co_return;
    }
    if (!guard.ok() || shared)
        co_return;
    QCoro::Task<> following = afterExpirySaved(code, *picked, name, product);
    co_await std::move(following);
}

// The steps run one after another, each in its own try block, so a failed reminder does not keep
// the calendar or the backup from being attempted. A failure here is only logged: the expiry is
// already stored and is not rolled back.
QCoro::Task<> MedicinesScreen::afterExpirySaved(QString code, QDate day, QString name, std::optional<QString> product)
{
    try {
        QCoro::Task<int> reminders = ExpiryNotificationService::instance().reschedule(m_language);
        co_await std::move(reminders);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Medicine expiry notification reschedule failed: ") + errorText(error));
    }
    if (ExpiryNotificationService::instance().isCalendarEnabled()) {
        try {
            // The event is named after the product if one is entered, otherwise after the
            // medicine: with the product "Depon" it is "Depon", with none it is the item's name in
            // the screen's language.
            QCoro::Task<> calendar = syncExpiryCalendar(code, day, product.value_or(name));
            co_await std::move(calendar);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Medicine Calendar sync failed for ") + code + QStringLiteral(": ")
                      + errorText(error));
        }
    }
    try {
        QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(WebAuthTokenStore::instance().email());
        co_await std::move(backup);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Backup failed: ") + errorText(error));
    }
}

// Failure shows in two ways. A boat that is not found, or has no uuid, throws to afterExpirySaved
// before the calendar is asked; a calendar call that returns no event id is logged here and ends
// normally.
QCoro::Task<> MedicinesScreen::syncExpiryCalendar(QString code, QDate day, QString eventName)
{
    // The boat is read from the account's own database: this runs only outside a shared boat.
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(AccountDatabase::instance(), m_boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    if (!boat || !boat->uuid() || boat->uuid()->isEmpty())
        throw AppError(QStringLiteral("Boat UUID is required for Calendar sync."));
    QCoro::Task<std::optional<QString>> scheduling = CalendarService::instance().scheduleMedicine(
        boat->name(), *boat->uuid(), day, m_language, code, eventName);
    const std::optional<QString> eventId = co_await std::move(scheduling);
    if (!eventId) {
        debugLine(QStringLiteral("Medicine Calendar sync failed for ") + code);
        co_return;
    }
    debugLine(QStringLiteral("Medicine Calendar event synced for ") + code + QStringLiteral(": ") + *eventId);
}

} // namespace pelorin
