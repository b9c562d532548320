/*
 * Shows the boat transfer hub: an import card on top and, below it, one export card per boat.
 * load() reads the boats into m_boats, m_error and m_loading, and build() draws the whole list
 * again from those three, so state is always set before build() runs. A card's click goes to
 * openTransfer(), which waits for the pushed transfer screen, then starts load() again and awaits
 * the caller's refresh. Both coroutines check a ScreenGuard once their wait ends and stop if it
 * refuses; load() also compares its generation number, so an overtaken read changes nothing.
 */
#include "app/transfer/boat_transfer_hub_screen.h"

#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/transfer/boat_transfer_screen.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pelorin {

namespace {

QLabel* hubIcon(FleetIcon icon, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(fleetPixmap(icon, 28, colour, parent->devicePixelRatioF()));
    // Mouse events pass through the icon to the card under it, so the whole card acts as one
    // button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// A card that opens something: icon, title, optional subtitle, arrow.
QPushButton* hubCard(const QString& objectName, FleetIcon icon, const QString& title, const QString& subtitle,
                     const AppTheme& theme, QWidget* parent)
{
    auto* card = new QPushButton(parent);
    card->setObjectName(objectName);
    card->setCursor(Qt::PointingHandCursor);
    // The selector names this one button, so the border and background do not spread to the labels
    // inside it. It works only while objectName equals the name set above, and both %1 places take
    // that name.
    card->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 16px; "
                                       "text-align: left; } QPushButton#%1:disabled { background: %4; }")
                            .arg(objectName, theme.card.color.name(), theme.scheme.outlineVariant.name(),
                                 theme.scheme.surfaceContainerHighest.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(hubIcon(icon, theme.scheme.primary, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* heading = plainLabel(title, 16, 600, theme.scheme.onSurface, card);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(heading);
    // Without a subtitle no second label is made, so boat cards come out lower than the import
    // card.
    if (!subtitle.isEmpty()) {
        QLabel* below = plainLabel(subtitle, 13, 400, theme.scheme.onSurfaceVariant, card);
        below->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(below);
    }
    row->addLayout(texts, 1);
    row->addWidget(hubIcon(FleetIcon::ChevronRight, theme.scheme.onSurfaceVariant, card));
    // A QPushButton takes its size hint from its own text and icon, not from a layout inside it.
    // The height therefore comes from the row, and only after every label has been added to it.
    card->setMinimumHeight(row->sizeHint().height());
    return card;
}

} // namespace

// Sets m_bar and m_list from the page frame before the first build(), which uses both.
BoatTransferHubScreen::BoatTransferHubScreen(QString language, std::function<QCoro::Task<>()> refresh, QWidget* parent)
    : QWidget(parent), m_language(std::move(language)), m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("boatTransferHubScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    build();
    // Colours are fixed into the cards when they are made, so a theme change needs a full rebuild.
    // It draws the boats already held and reads nothing again.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &BoatTransferHubScreen::build);
    load();
}

QCoro::Task<> BoatTransferHubScreen::load()
{
    // Each call takes the next number. If load 1 is still waiting when load 2 starts, load 1 later
    // finds 1 against 2 and returns without storing its boats or emitting boatsLoaded.
    const int generation = ++m_generation;
    m_loading = true;
    m_error.clear();
    // Draws the spinner in place of the boats before the wait begins.
    build();
    ScreenGuard guard(this, ScreenGuard::Account::Same);
    std::vector<Boat> boats;
    QString error;
    try {
        QCoro::Task<std::vector<Boat>> reading = BoatRecords::getBoats(AccountDatabaseContext::of(this));
        boats = co_await std::move(reading);
    } catch (const std::exception& failure) {
        error = errorText(failure, m_language);
    }
    // The guard is asked first, so m_generation is not read once the guard has refused. The boats
    // and the error text stay in locals until this check passes.
    if (!guard.ok() || generation != m_generation)
        co_return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Boats whose names the collator finds equal keep the order in which getBoats returned them.
    std::stable_sort(boats.begin(), boats.end(),
                     [&collator](const Boat& a, const Boat& b) { return collator.compare(a.name(), b.name()) < 0; });
    m_boats = std::move(boats);
    m_error = error;
    m_loading = false;
    build();
    // Emitted after a failed read too; by then m_loading is false and the list or the error is
    // drawn.
    emit boatsLoaded();
}

// Takes the boat by value, so the coroutine keeps its own copy through the waits even when the
// card that was clicked is gone.
QCoro::Task<> BoatTransferHubScreen::openTransfer(std::optional<Boat> boat)
{
    ScreenGuard guard(this);
    auto* screen = boat ? new BoatTransferScreen(boat->id().value_or(0), boat->name(), boat->vesselType(), m_language)
                        : new BoatTransferScreen(0, QString(), std::nullopt, m_language);
    QCoro::Task<QVariant> shown = RootNavigator::of(this).push(screen);
    co_await std::move(shown);
    if (!guard.ok())
        co_return;
    // Started but not awaited: the caller's refresh below can begin while the boats are still
    // being read.
    load();
    // The refresh is optional; calling an empty std::function would throw.
    if (m_refresh) {
        QCoro::Task<> refreshing = m_refresh();
        co_await std::move(refreshing);
    }
}

// Draws one of four states under the export heading, tested in this order: loading, error, no
// boats, the cards. The order matters because m_boats still holds the previous list during a
// reload and after a failed one.
void BoatTransferHubScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(pickText(m_language, "Μεταφορά σκάφους", "Boat transfer"));
    m_list->clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(12);

    QPushButton* importEntry = hubCard(
        QStringLiteral("importEntry"), FleetIcon::SwapArrows, pickText(m_language, "Εισαγωγή σκάφους", "Import boat"),
        pickText(m_language, "Από αρχείο .boatbackup", "From a .boatbackup file"), theme, canvas);
    connect(importEntry, &QPushButton::clicked, this, [this] { openTransfer(std::nullopt); });
    column->addWidget(importEntry);

    QLabel* heading = plainLabel(pickText(m_language, "Εξαγωγή σκάφους", "Export boat"), 18, 700,
                                 theme.scheme.onSurface, canvas);
    heading->setContentsMargins(4, 12, 0, 0);
    column->addWidget(heading);

    if (m_loading) {
        auto* spinner = new QProgressBar(canvas);
        spinner->setObjectName(QStringLiteral("boatsLoading"));
        // An equal minimum and maximum of 0 make the bar a busy indicator with no percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumHeight(6);
        column->addWidget(spinner);
    } else if (!m_error.isEmpty()) {
        QLabel* error = plainLabel(pickText(m_language, "Αδυναμία φόρτωσης σκαφών: ", "Could not load boats: ")
                                       + m_error,
                                   14, 400, theme.scheme.error, canvas);
        error->setObjectName(QStringLiteral("boatsError"));
        error->setWordWrap(true);
        column->addWidget(error);
    } else if (m_boats.empty()) {
        QLabel* empty = plainLabel(
            pickText(m_language, "Δεν υπάρχουν σκάφη για εξαγωγή.", "No boats available for export."), 14, 400,
            theme.scheme.onSurfaceVariant, canvas);
        empty->setObjectName(QStringLiteral("noBoats"));
        column->addWidget(empty);
    } else {
        for (const Boat& boat : m_boats) {
            QPushButton* card = hubCard(QStringLiteral("boatCard_%1").arg(boat.id().value_or(0)),
                                        _getBoatIcon(boat.vesselType()), boat.name(), QString(), theme, canvas);
            // A boat without an id would reach the transfer screen as id 0, the value the import
            // entry passes, so its card cannot be clicked.
            card->setEnabled(boat.id().has_value());
            // Captures the boat by copy, since load() replaces m_boats and a reference into it
            // would dangle.
            connect(card, &QPushButton::clicked, this, [this, boat] { openTransfer(boat); });
            column->addWidget(card);
        }
    }
    // Takes up the spare height so that the cards stay together at the top.
    column->addStretch(1);
}

} // namespace pelorin
