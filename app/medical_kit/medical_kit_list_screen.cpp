/*
 * Shows one category of the kit with the boat's count of each item, and steps those counts. load
 * reads the boat's rows into m_quantities and rebuild draws the cards from it, while a step
 * changes one entry and its label in place. If the boat is not shared, the new count is shown
 * first, stored after and taken back on failure; on a shared boat it is stored first and the
 * returned count is shown. Taps on marked widgets come in through eventFilter and open the details
 * page.
 */
#include "app/medical_kit/medical_kit_list_screen.h"

#include "app/boats/boat_access.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/medical_kit/medical_quantity_feedback.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/load_failure_panel.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/step_button.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// opensDetails stores an item's code under this name, and eventFilter uses it to find the item
// again.
const char kMedicalListCodeProperty[] = "medicalKitCode";

// The boat's kit items in the gateway the page reads now.
RecordsScope medicalListScope(const QWidget* page, qint64 boatId)
{
    // The database is looked up from the page at each call, so a scope built later follows a
    // change of context.
    return RecordsScope{&AccountDatabaseContext::of(page), boatId, {QStringLiteral("medical_items")}};
}

} // namespace

MedicalKitListScreen::MedicalKitListScreen(QString language, qint64 boatId, MedicalKitCategory category,
                                           QString storedCategory, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_boatId(boatId), m_category(std::move(category)),
      m_storedCategory(std::move(storedCategory))
{
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(m_category.name(m_language));
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MedicalKitListScreen::rebuild);
    // Made after m_list is set, because its callback runs load, which ends in a rebuild of that
    // list.
    m_watch = new RecordsWatch(
        medicalListScope(this, m_boatId), [this] { load(); }, this);
}

QCoro::Task<> MedicalKitListScreen::load()
{
    ScreenGuard guard(this);
    // Renewed before each read, so the watch covers the same database as the read that follows.
    m_watch->setScope(medicalListScope(this, m_boatId));
    try {
        QCoro::Task<Rows> reading = MedicalKitRecords::getMedicalItemsForBoat(AccountDatabaseContext::of(this),
                                                                              m_boatId);
        const Rows rows = co_await std::move(reading);
        // The page may have been closed during the wait, so the guard is asked before a member is
        // touched.
        if (!guard.ok())
            co_return;
        takeRows(rows);
    } catch (const std::exception& error) {
        // Logged before the guard is asked, since this uses nothing of the page and the failure is
        // recorded even when the page is gone.
        debugLine(QStringLiteral("Medical kit list load failed: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // A later read that fails keeps what the page already shows.
        if (m_loading)
            m_loadError = errorText(error, m_language);
    }
    // The first read ends the loading state whether it succeeded or not. From then on a failed
    // read no longer sets m_loadError.
    m_loading = false;
    rebuild();
}

void MedicalKitListScreen::takeRows(const Rows& rows)
{
    // Cleared first, so an item whose row has gone does not keep its old count. Should a code come
    // twice, the later row counts.
    m_quantities.clear();
    for (const Row& row : rows) {
        const QString code = row.value(QStringLiteral("catalog_code")).toText();
        if (!code.isEmpty())
            m_quantities.insert(code, row.value(QStringLiteral("quantity")).toInt());
    }
}

// Asked afresh at each call and for each code, so one list can hold both editable and read-only
// items.
bool MedicalKitListScreen::mayWrite(const QString& code) const
{
    return medicalItemWritable(this, code);
}

void MedicalKitListScreen::rebuild()
{
    m_list->clear();
    // These maps point at widgets of the cards just cleared. Left filled, they would let
    // showQuantity write to a widget that is no longer on the page.
    m_countLabels.clear();
    m_decreaseButtons.clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    // The colours are handed on as plain values, which is why a theme change has to rebuild the
    // page.
    const AppTheme theme = AppTheme::current();
    column->setSpacing(10);
    QLabel* heading = plainLabel(m_category.name(m_language), 20, 700, theme.scheme.onSurface, page);
    heading->setObjectName(QStringLiteral("medicalListHeading"));
    column->addWidget(heading);
    QLabel* kit = plainLabel(
        pickText(m_language, "Φαρμακείο πλοίου - Κατηγορία ΒIV", "Ship medical kit - Category BIV"), 14, 500,
        theme.scheme.onSurfaceVariant, page);
    kit->setObjectName(QStringLiteral("medicalListKitLine"));
    column->addWidget(kit);
    // The headings are already in place, so they show in each state. Loading is tested before
    // failure and both return early, so the cards are reached only without either.
    if (m_loading) {
        column->addWidget(buildLoadingBody(page));
        return;
    }
    if (m_loadError) {
        auto* failure = new LoadFailurePanel(
            m_language, pickText(m_language, "Το φαρμακείο δεν φορτώθηκε", "The medical kit could not be loaded"),
            *m_loadError, page);
        // The page goes back to loading before the new read. This shows the waiting body again,
        // and it lets a second failure be recorded, as load keeps an error only while m_loading is
        // set.
        connect(failure, &LoadFailurePanel::retryRequested, this, [this] {
            m_loadError.reset();
            m_loading = true;
            rebuild();
            load();
        });
        column->addWidget(failure);
        return;
    }
    for (const MedicalKitItem& item : m_category.items)
        column->addWidget(card(item, page));
    column->addStretch(1);
}

QToolButton* MedicalKitListScreen::infoButton(const MedicalKitItem& item, QWidget* parent)
{
    auto* info = new QToolButton(parent);
    info->setObjectName(QStringLiteral("medicalItemInfo"));
    info->setText(QStringLiteral("ⓘ"));
    info->setToolTip(pickText(m_language, "Πληροφορίες & Πρώτες Βοήθειες", "Information & First Aid"));
    info->setAccessibleName(info->toolTip());
    info->setFixedSize(36, 36);
    QFont sign = info->font();
    sign.setPixelSize(20);
    info->setFont(sign);
    const QPointer<MedicalKitListScreen> screen(this);
    // Copied into the handler, because the click comes long after the item reference passed in may
    // have ended.
    const MedicineInfoArguments arguments{m_language, item.code, item.name(m_language)};
    connect(info, &QToolButton::clicked, this, [screen, arguments] {
        if (screen)
            RootNavigator::of(screen).pushNamed(QLatin1String(routes::kMedicineInfo), arguments.toMap());
    });
    return info;
}

// Builds the count line: the number alone for an item that may not be written, or the number
// between its two step buttons. The widgets are entered in the maps so that showQuantity can
// update them without a rebuild.
QLayout* MedicalKitListScreen::onBoardRow(const MedicalKitItem& item, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel* label = plainLabel(pickText(m_language, "Επί σκάφους:", "On board:"), 14, 500, theme.scheme.onSurface,
                               parent);
    line->addWidget(label);
    line->addStretch(1);
    QLabel* count = plainLabel(QString::number(quantityOf(item.code)), 16, 700, theme.scheme.onSurface, parent);
    count->setObjectName(QStringLiteral("medicalItemCount"));
    count->setAlignment(Qt::AlignCenter);
    count->setMinimumWidth(40);
    // Entered before the write check, so a read-only count can be updated in place too.
    m_countLabels.insert(item.code, count);
    if (!mayWrite(item.code)) {
        line->addWidget(count);
        return line;
    }
    QToolButton* decrease = stepButton(QStringLiteral("decreaseMedicalItem"), QStringLiteral("−"),
                                       pickText(m_language, "Μείωση ποσότητας", "Decrease quantity"), 36, parent);
    QToolButton* increase = stepButton(QStringLiteral("increaseMedicalItem"), QStringLiteral("+"),
                                       pickText(m_language, "Αύξηση ποσότητας", "Increase quantity"), 36, parent);
    // A count of 1 can still go down to 0; at 0 the button is off.
    decrease->setEnabled(quantityOf(item.code) >= 1);
    m_decreaseButtons.insert(item.code, decrease);
    line->addWidget(decrease);
    line->addWidget(count);
    line->addWidget(increase);
    // The item is captured by value, as the handler outlives the reference given to this method.
    connect(decrease, &QToolButton::clicked, this, [this, item] { changeQuantity(item, -1); });
    connect(increase, &QToolButton::clicked, this, [this, item] { changeQuantity(item, 1); });
    return line;
}

// Brings one card in line with m_quantities. A code without a card, or a read-only one without a
// button, gives a null pointer from the map and is passed over.
void MedicalKitListScreen::showQuantity(const QString& code)
{
    if (QLabel* count = m_countLabels.value(code))
        count->setText(QString::number(quantityOf(code)));
    if (QToolButton* decrease = m_decreaseButtons.value(code))
        decrease->setEnabled(quantityOf(code) >= 1);
}

// Makes a widget open the item's details on a left release. The code must belong to m_category,
// because the filter looks it up there.
void MedicalKitListScreen::opensDetails(QWidget* widget, const MedicalKitItem& item)
{
    widget->setProperty(kMedicalListCodeProperty, item.code);
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(this);
}

bool MedicalKitListScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A widget without the property gives an empty code, which matches no item that has one,
        // so its event goes on to the base class.
        if (const MedicalKitItem* item = m_category.item(watched->property(kMedicalListCodeProperty).toString())) {
            openDetails(*item);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the item by value, since the coroutine goes on after the click handler has returned.
QCoro::Task<> MedicalKitListScreen::changeQuantity(MedicalKitItem item, int step)
{
    if (BoatAccess::shared(this)) {
        QCoro::Task<> stepping = stepInsideSharedBoat(item, step);
        co_await std::move(stepping);
        co_return;
    }
    // Kept for the way back: from 3, a step of -1 shows 2, and a failed save restores 3 if 2 is
    // still shown. Had another click moved it to 1 meanwhile, 1 would stay.
    const qint64 previous = quantityOf(item.code);
    const qint64 next = previous + step;
    // A step down from zero ends here, before anything is shown or stored.
    if (next < 0)
        co_return;
    // Set before the save, so quick clicks build on each other: two steps up from 3 give 4 and
    // then 5.
    m_quantities.insert(item.code, next);
    showQuantity(item.code);
    ScreenGuard guard(this);
    try {
        // Stores the whole new count rather than the step, and the Greek name whatever language
        // the page shows.
        QCoro::Task<> writing = MedicalKitRecords::saveMedicalQuantity(AccountDatabaseContext::of(this), m_boatId,
                                                                       item.code, m_storedCategory, item.nameEl, next);
        co_await std::move(writing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Medical kit quantity save failed: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // Nothing was stored: the count goes back (unless a later step already moved it).
        if (quantityOf(item.code) == next)
            m_quantities.insert(item.code, previous);
        // Shows whichever count now stands, the restored one or that of a later step.
        showQuantity(item.code);
        showMedicalQuantityNotSaved(this, m_language);
        co_return;
    }
    // Reached only after a save that succeeded, since the failure path has returned.
    QCoro::Task<> backup = backUpMedicalQuantity(this, m_language);
    co_await std::move(backup);
}

// Hands over the step instead of a total and shows the count that comes back. If the page shows 3
// and a step up returns 6, the label goes straight to 6.
QCoro::Task<> MedicalKitListScreen::stepInsideSharedBoat(MedicalKitItem item, int step)
{
    // The right to write is asked again here, as it may have changed since the buttons were built.
    if (!mayWrite(item.code))
        co_return;
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::optional<qint64>> stepping = MedicalKitRecords::stepMedicalQuantity(
            AccountDatabaseContext::of(this), m_boatId, item.code, m_storedCategory, item.nameEl, step);
        const std::optional<qint64> count = co_await std::move(stepping);
        // No count in return leaves the number on the page as it was.
        if (!guard.ok() || !count)
            co_return;
        m_quantities.insert(item.code, *count);
        showQuantity(item.code);
    } catch (const std::exception& error) {
        // m_quantities has not been touched at this point, so a failure needs a message but no
        // restoring.
        if (guard.ok())
            TransientBar::show(this, errorText(error, m_language));
    }
}

// Passes the item's name in the page's language along with its required count. Nothing is read
// again here when the details page closes; a refresh comes through m_watch, whose callback is
// load.
QCoro::Task<> MedicalKitListScreen::openDetails(MedicalKitItem item)
{
    const MedicineDetailsArguments arguments{m_boatId,      m_language,   item.code,   item.name(m_language),
                                             item.required, std::nullopt, std::nullopt};
    QCoro::Task<QVariant> editing = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMedicineDetails),
                                                                      arguments.toMap());
    co_await std::move(editing);
}

} // namespace pelorin
