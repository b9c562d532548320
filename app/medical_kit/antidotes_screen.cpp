/*
 * Lists the antidotes of the catalogue as cards with the count on board and buttons to change it.
 * load() reads the catalogue and the boat's items into m_rows and m_counts, and rebuild() draws
 * every card anew from those two. A count step takes one of two paths: on a boat that is not
 * shared the page shows the new count first and takes it back if saving fails, while on a shared
 * boat it waits for the stored count. After an await, ScreenGuard tells whether the page may still
 * be touched.
 */
#include "app/medical_kit/antidotes_screen.h"

#include "app/boats/boat_access.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/medical_kit/antidote_badge.h"
#include "app/medical_kit/antidote_rules.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_quantity_feedback.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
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
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Each card carries its antidote's code under this property, which is how eventFilter() finds the
// row that was tapped.
const char kAntidoteCodeProperty[] = "antidoteCode";

// The boat's kit items in the gateway the page reads now.
RecordsScope antidotesScope(const QWidget* page, qint64 boatId)
{
    return RecordsScope{&AccountDatabaseContext::of(page), boatId, {QStringLiteral("medical_items")}};
}

QString antidoteName(const Row& row, const QString& language)
{
    return row.value(language == QLatin1String("el") ? QStringLiteral("name_el") : QStringLiteral("name_en")).toText();
}

} // namespace

QWidget* AntidotesScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new AntidotesScreen(page.language, page.boatId);
}

AntidotesScreen::AntidotesScreen(QString language, qint64 boatId, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_boatId(boatId)
{
    setObjectName(QStringLiteral("antidotesScreen"));
    const PageFrame frame = addPageFrame(this, 820, QMargins(16, 16, 16, 32));
    frame.bar->setTitle(pickText(m_language, "Αντίδοτα", "Antidotes"));
    m_list = frame.list;
    connect(&ThemeController::instance(), &ThemeController::changed, this, &AntidotesScreen::rebuild);
    rebuild();
    // load() uses m_watch straight away, so the watch has to exist before the first call below.
    m_watch = new RecordsWatch(
        antidotesScope(this, m_boatId), [this] { load(); }, this);
    load();
}

QCoro::Task<> AntidotesScreen::load()
{
    ScreenGuard guard(this);
    // The scope holds a pointer to the gateway, so it is renewed on each load to keep the watch on
    // the gateway being read.
    m_watch->setScope(antidotesScope(this, m_boatId));
    AccountDatabase& records = AccountDatabaseContext::of(this);
    try {
        QCoro::Task<Rows> catalogue = MedicalKitRecords::getAntidotesCatalog(records);
        Rows rows = co_await std::move(catalogue);
        if (!guard.ok())
            co_return;
        // The gateway is looked up again rather than taken from records, so this read does not
        // rely on a reference obtained before the wait.
        QCoro::Task<Rows> items = MedicalKitRecords::getMedicalItemsForBoat(AccountDatabaseContext::of(this), m_boatId);
        const Rows held = co_await std::move(items);
        if (!guard.ok())
            co_return;
        // Both members change together after the last await, so a rebuild in between cannot pair
        // new rows with old counts, and a failed second read leaves both as they were.
        m_rows = std::move(rows);
        m_counts = antidoteCounts(held);
    } catch (const std::exception&) {
        // Not reported: the page stays as it was.
        co_return;
    }
    // rebuild() hands this flag to clearListForRebuild(), so it has to be cleared first for the
    // cards to appear.
    m_loading = false;
    rebuild();
}

bool AntidotesScreen::mayWrite(const QString& code) const
{
    return medicalItemWritable(this, code);
}

void AntidotesScreen::rebuild()
{
    if (!clearListForRebuild(m_list, m_loading))
        return;
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    column->setSpacing(10);
    for (const Row& row : std::as_const(m_rows))
        column->addWidget(card(row, page));
    column->addStretch(1);
}

QWidget* AntidotesScreen::card(const Row& row, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString code = row.value(QStringLiteral("code")).toText();
    // A code without an item row on this boat counts as 0 on board.
    const qint64 count = m_counts.value(code, 0);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("antidoteCard_") + code);
    card->setProperty("card", true);
    card->setProperty(kAntidoteCodeProperty, code);
    card->setCursor(Qt::PointingHandCursor);
    card->installEventFilter(this);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 10, 10);
    line->setSpacing(12);
    line->addWidget(new AntidoteBadge(card), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(antidoteName(row, m_language), 15, 600, theme.scheme.onSurface, card);
    title->setObjectName(QStringLiteral("antidoteName"));
    texts->addWidget(title);
    // With required quantities "100" and "20" and 40 held, the English line reads "Required: 100 /
    // 20  •  On board: 40".
    QLabel* subtitle = plainLabel(pickText(m_language, "Απαιτούμενα: ", "Required: ") + antidoteRequiredText(row)
                                      + pickText(m_language, "  •  Επί σκάφους: ", "  •  On board: ")
                                      + QString::number(count),
                                  13, 400, theme.scheme.onSurfaceVariant, card);
    subtitle->setObjectName(QStringLiteral("antidoteSubtitle"));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    // The right is read while the card is built, so a later change shows only after the next
    // rebuild().
    const bool writable = mayWrite(code);
    QToolButton* decrease = stepButton(QStringLiteral("decreaseAntidote"), QStringLiteral("−"),
                                       pickText(m_language, "Μείωση ποσότητας", "Decrease quantity"), 36, card);
    QLabel* shown = plainLabel(QString::number(count), 16, 700, theme.scheme.onSurface, card);
    shown->setObjectName(QStringLiteral("antidoteCount"));
    shown->setAlignment(Qt::AlignCenter);
    shown->setMinimumWidth(40);
    QToolButton* increase = stepButton(QStringLiteral("increaseAntidote"), QStringLiteral("+"),
                                       pickText(m_language, "Αύξηση ποσότητας", "Increase quantity"), 36, card);
    // Without the right the buttons' room stays empty, so the counts stay in one column.
    const auto keepRoom = [](QToolButton* button) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        return button;
    };
    line->addWidget(keepRoom(decrease));
    line->addWidget(shown);
    line->addWidget(keepRoom(increase));
    decrease->setVisible(writable);
    increase->setVisible(writable);
    // Each handler keeps its own copy of the row, because load() can replace m_rows while the card
    // still exists.
    connect(decrease, &QToolButton::clicked, this, [this, row] { changeQuantity(row, -1); });
    connect(increase, &QToolButton::clicked, this, [this, row] { changeQuantity(row, 1); });
    return card;
}

bool AntidotesScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, since only a mouse event may be read as a
    // QMouseEvent.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QString code = watched->property(kAntidoteCodeProperty).toString();
        for (const Row& row : std::as_const(m_rows)) {
            // An object without the property yields an empty code, which must not match a row
            // whose own code is empty.
            if (!code.isEmpty() && row.value(QStringLiteral("code")).toText() == code) {
                openItem(row);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The row comes by value because the coroutine still needs it after rebuild() has replaced the
// cards and perhaps load() the rows.
QCoro::Task<> AntidotesScreen::changeQuantity(Row row, int step)
{
    const QString code = row.value(QStringLiteral("code")).toText();
    // A shared boat's step is passed on as a difference of one, not as a total worked out from the
    // count this page happens to show.
    if (BoatAccess::shared(this)) {
        QCoro::Task<> stepping = stepInsideSharedBoat(row, step);
        co_await std::move(stepping);
        co_return;
    }
    const qint64 previous = m_counts.value(code, 0);
    const qint64 next = previous + step;
    // A step down from 0 would give -1; it is dropped before the count, the page or the store is
    // touched.
    if (next < 0)
        co_return;
    // The new count is shown before the write ends, so the page answers at once and a quick second
    // step starts from the raised or lowered number.
    m_counts.insert(code, next);
    rebuild();
    ScreenGuard guard(this);
    try {
        QCoro::Task<> writing = MedicalKitRecords::saveMedicalQuantity(
            AccountDatabaseContext::of(this), m_boatId, code, QStringLiteral("antidotes"),
            row.value(QStringLiteral("name_el")).toText(), next);
        co_await std::move(writing);
    } catch (const std::exception& error) {
        // Logging needs nothing from the page, so it comes before the guard; everything after the
        // guard uses this.
        debugLine(QStringLiteral("Antidote quantity save failed: ") + errorText(error));
        if (!guard.ok())
            co_return;
        // Nothing was stored: the count goes back (unless a later step already moved it).
        if (m_counts.value(code) == next)
            m_counts.insert(code, previous);
        rebuild();
        showMedicalQuantityNotSaved(this, m_language);
        co_return;
    }
    QCoro::Task<> backup = backUpMedicalQuantity(this, m_language);
    co_await std::move(backup);
}

// Nothing is changed on the page until the store returns the resulting count, so a failure needs
// no undoing and only shows its message.
QCoro::Task<> AntidotesScreen::stepInsideSharedBoat(Row row, int step)
{
    const QString code = row.value(QStringLiteral("code")).toText();
    // The right is checked again here, since it may have changed after the card's buttons were
    // made visible.
    if (!mayWrite(code))
        co_return;
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::optional<qint64>> stepping = MedicalKitRecords::stepMedicalQuantity(
            AccountDatabaseContext::of(this), m_boatId, code, QStringLiteral("antidotes"),
            row.value(QStringLiteral("name_el")).toText(), step);
        const std::optional<qint64> count = co_await std::move(stepping);
        // No returned count means there is nothing new to show, so the page keeps its present
        // number.
        if (!guard.ok() || !count)
            co_return;
        m_counts.insert(code, *count);
        rebuild();
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, errorText(error, m_language));
    }
}

// The two quantities by time stay optional on their way to the editor, so a missing one is not
// turned into an empty text or a zero.
QCoro::Task<> AntidotesScreen::openItem(Row row)
{
    const SqlValue longer = row.value(QStringLiteral("required_quantity_2_24h"));
    const SqlValue shorter = row.value(QStringLiteral("required_quantity_under_2h"));
    const MedicineDetailsArguments item{m_boatId,
                                        m_language,
                                        row.value(QStringLiteral("code")).toText(),
                                        antidoteName(row, m_language),
                                        row.value(QStringLiteral("required_quantity")).toInt(),
                                        longer.textOrNull(),
                                        shorter.textOrNull()};
    QCoro::Task<QVariant> editing = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMedicineDetails),
                                                                      item.toMap());
    // The editor's result is not used; changes to the boat's items come back through m_watch,
    // whose callback is load().
    co_await std::move(editing);
}

} // namespace pelorin
